#!/usr/bin/env bash
# Builds the desktop test page (the shipped frontend/index.html with every driver of e2e/desktop/*/,
# see vite.config.ts) into a folder for the test host:
#   build_page.sh <out folder>
# The backend's address and key come from VITE_BACKEND_URL and VITE_BACKEND_CLIENT_KEY when set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?out folder}
cd "$here"
RIVO_FRONTEND_DIST=$out npx vite build --logLevel warn --config vite.config.ts
