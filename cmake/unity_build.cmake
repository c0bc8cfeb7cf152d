# Unity batches: most of a compile is spent parsing the same Qt headers again, so the
# .cpp files of one folder are compiled a few at a time through one generated source.
#
# CMake's own unity build writes absolute paths into its generated sources, so a fresh
# clone would never hit the shared compiler cache. These batches include their members
# by a path relative to the batch file instead, which is the same in every clone as long
# as the build folder sits at the same place under the checkout (build/<preset>).
#
# Members of one batch share a translation unit: file-local names (anonymous namespaces,
# statics) must differ between the files of a folder. A using-directive at file scope
# would reach every later member, so only files with the same directives share a batch.
option(KORVANTA_UNITY_BUILD "Compile the .cpp files of a folder in batches" ON)
set(KORVANTA_UNITY_BATCH_SIZE 8 CACHE STRING "Most .cpp files in one unity batch")

function(korvanta_unity_build target)
  if(NOT KORVANTA_UNITY_BUILD)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_target_dir ${target} SOURCE_DIR)
  set(_batch_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")

  # (folder, file-scope using-directives) → its members, in a stable order. Files with
  # their own compile settings stay out: their settings would leak into the batch.
  set(_groups)
  foreach(_source IN LISTS _sources)
    if(NOT _source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(_path "${_source}" ABSOLUTE BASE_DIR "${_target_dir}")
    get_source_file_property(_generated "${_path}" GENERATED)
    get_source_file_property(_defs "${_path}" COMPILE_DEFINITIONS)
    get_source_file_property(_skip "${_path}" SKIP_UNITY_BUILD_INCLUSION)
    if(_generated OR _defs OR _skip)
      continue()
    endif()
    get_filename_component(_folder "${_path}" DIRECTORY)
    file(STRINGS "${_path}" _usings REGEX "^using namespace ")
    string(MD5 _key "${_folder}|${_usings}")
    if(NOT DEFINED _members_${_key})
      list(APPEND _groups "${_folder}|${_key}")
      set(_members_${_key})
    endif()
    list(APPEND _members_${_key} "${_path}")
  endforeach()
  list(SORT _groups)

  set(_batches)
  foreach(_group IN LISTS _groups)
    string(REPLACE "|" ";" _group "${_group}")
    list(GET _group 0 _folder)
    list(GET _group 1 _key)
    set(_members ${_members_${_key}})
    list(SORT _members)
    list(LENGTH _members _count)
    if(_count LESS 2)
      continue()
    endif()
    file(RELATIVE_PATH _folder_name "${CMAKE_SOURCE_DIR}" "${_folder}")
    string(MAKE_C_IDENTIFIER "${_folder_name}" _batch_name)
    # Batches of one folder keep counting across its groups.
    if(NOT DEFINED _next_${_batch_name})
      set(_next_${_batch_name} 0)
    endif()
    # Even batches: 9 files in batches of 8 become 5 and 4, not 8 and 1.
    math(EXPR _batch_count "(${_count} + ${KORVANTA_UNITY_BATCH_SIZE} - 1) / ${KORVANTA_UNITY_BATCH_SIZE}")
    math(EXPR _per_batch "(${_count} + ${_batch_count} - 1) / ${_batch_count}")
    set(_index 0)
    set(_batch ${_next_${_batch_name}})
    set(_text "")
    foreach(_member IN LISTS _members)
      file(RELATIVE_PATH _relative "${_batch_dir}" "${_member}")
      string(APPEND _text "#include \"${_relative}\"\n")
      set_source_files_properties("${_member}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR _index "${_index} + 1")
      if(_index EQUAL _per_batch)
        list(APPEND _batches "${_batch_dir}/${_batch_name}_${_batch}.cpp")
        _korvanta_write_if_changed("${_batch_dir}/${_batch_name}_${_batch}.cpp" "${_text}")
        math(EXPR _batch "${_batch} + 1")
        set(_index 0)
        set(_text "")
      endif()
    endforeach()
    if(_index GREATER 0)
      list(APPEND _batches "${_batch_dir}/${_batch_name}_${_batch}.cpp")
      _korvanta_write_if_changed("${_batch_dir}/${_batch_name}_${_batch}.cpp" "${_text}")
      math(EXPR _batch "${_batch} + 1")
    endif()
    set(_next_${_batch_name} ${_batch})
  endforeach()
  if(_batches)
    target_sources(${target} PRIVATE ${_batches})
    # GCC takes every member for a header and warns of coroutine frames and lambdas in
    # them as if they were declared in one; within a batch that warning says nothing.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set_source_files_properties(${_batches} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-Wno-subobject-linkage")
    endif()
  endif()
endfunction()

# Rewriting an unchanged batch would rebuild it on every configure.
function(_korvanta_write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" _old)
    if(_old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()
