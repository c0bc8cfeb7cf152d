# Sourced inside a benchmark's inner script (under scripts/with-keyring and Xvfb), with
# BUILD, ROOT and WORK set: starts the stand-in service (stopped when the script exits) and
# runs the app once, so that it caches the configuration and makes its device id. The
# service data is whole_app_setup.sh's copy, with no update offered.
# sign_in_sample_account then signs the sample account in for that device and puts the
# session where the app keeps it.
ORIGIN=https://127.0.0.1:18443
KEYS=(server vn.korvanta.app type plaintext)

"$BUILD/devservice/korvanta-devservice" --port 18443 --data "$WORK/service-data" \
  --keys "$ROOT/build/dev-secrets" >"$WORK/service.out" &
SERVICE=$!
trap 'kill "$SERVICE" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$WORK/service.out" ] && break; sleep 0.1; done

KORVANTA_QUIT_AFTER_FIRST_PAGE=1 timeout 60 "$BUILD/host/korvanta" >"$WORK/warm.out" 2>&1 \
  || { cat "$WORK/warm.out" >&2; exit 1; }

sign_in_sample_account() {
  DEVICE="$(secret-tool lookup user device_id_v1 "${KEYS[@]}")"
  [ -n "$DEVICE" ] || { echo "no device id in the key store" >&2; exit 1; }
  curl -sk -X POST "$ORIGIN/api/v1/auth/login" -H 'Content-Type: application/json' \
    -d "{\"email\":\"lamphong@korvanta.test\",\"password\":\"matkhau-mau-123\",\"device\":{\"deviceId\":\"$DEVICE\",\"type\":\"desktop\",\"platform\":\"macos\",\"name\":\"bench\",\"appVersion\":\"0.1.0\"}}" \
    >"$WORK/login.json"
  python3 - "$WORK/login.json" >"$WORK/tokens.json" <<'PY'
import json, sys
answer = json.load(open(sys.argv[1]))
if "accessToken" not in answer:
    sys.exit(f"sign-in refused: {answer}")
print(json.dumps({k: answer.get(k) for k in ("accessToken", "refreshToken", "accessExpiresAt", "refreshExpiresAt")},
                 separators=(",", ":")), end="")
PY
  secret-tool store --label=bench user auth_tokens_v1 "${KEYS[@]}" xdg:schema org.qt.keychain <"$WORK/tokens.json"
}
