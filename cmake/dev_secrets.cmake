# Development builds: make the local CA and configuration key once, then trust that CA
# and that key in this build unless they were given on the command line.
execute_process(
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/dev-secrets" "${KORVANTA_DEV_SECRETS_DIR}"
  RESULT_VARIABLE _dev_secrets_result)
if(NOT _dev_secrets_result EQUAL 0)
  message(FATAL_ERROR "scripts/dev-secrets failed (${_dev_secrets_result})")
endif()
if(NOT KORVANTA_CONFIG_KEY_ID)
  file(READ "${KORVANTA_DEV_SECRETS_DIR}/config_key_id.txt" KORVANTA_CONFIG_KEY_ID)
  string(STRIP "${KORVANTA_CONFIG_KEY_ID}" KORVANTA_CONFIG_KEY_ID)
endif()
if(NOT KORVANTA_CONFIG_PUBLIC_KEY)
  file(READ "${KORVANTA_DEV_SECRETS_DIR}/config_public_key.hex" KORVANTA_CONFIG_PUBLIC_KEY)
  string(STRIP "${KORVANTA_CONFIG_PUBLIC_KEY}" KORVANTA_CONFIG_PUBLIC_KEY)
endif()
if(NOT KORVANTA_DEV_EXTRA_CA)
  set(KORVANTA_DEV_EXTRA_CA "${KORVANTA_DEV_SECRETS_DIR}/ca.pem")
endif()
