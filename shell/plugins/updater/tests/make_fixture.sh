#!/usr/bin/env bash
# Test material for the updater, made fresh in $1: a CA and a server certificate for 127.0.0.1, and
# two minisign key pairs without password ("good" signs releases, "other" does not belong to us).
set -euo pipefail
dir=$1
cd "$dir"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=RIVO test CA" \
  -keyout ca.key -out ca.pem >/dev/null 2>&1
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr \
  >/dev/null 2>&1
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.pem >/dev/null 2>&1
for name in good other; do
  minisign -G -W -f -p "$name.pub" -s "$name.key" >/dev/null
done
base64 -w0 good.pub >good.pub.b64
mkdir -p www markers installs
