# Sourced by the scripts that need a local HTTPS server: nginx on 127.0.0.1 with a certificate
# authority and a server certificate made for one run.
#   start_local_https_server WORK PORT [EXTRA_SERVER_LINES]
# serves WORK/www, writes WORK/ca.pem (the CA to trust) and sets nginx_pid.

start_local_https_server() {
  local work=$1 port=$2 extra=${3:-}
  mkdir -p "$work/www" "$work/temp"
  cat >"$work/openssl.cnf" <<'CNF'
[req]
distinguished_name = dn
prompt = no
x509_extensions = authority
[dn]
CN = local test authority
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
CNF
  local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 -config "$work/openssl.cnf" "${ec[@]}" -keyout "$work/ca.key" -out "$work/ca.pem" -days 2 2>/dev/null
  openssl req -new -config "$work/openssl.cnf" -subj /CN=127.0.0.1 "${ec[@]}" \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
  openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -set_serial 2 -days 2 \
    -extfile "$work/openssl.cnf" -extensions server -out "$work/server.pem" 2>/dev/null

  cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid "$work/nginx.pid";
error_log "$work/error.log" warn;
events { worker_connections 64; }
http {
  default_type application/octet-stream;
  access_log "$work/access.log";
  client_body_temp_path "$work/temp/body";
  proxy_temp_path "$work/temp/proxy";
  fastcgi_temp_path "$work/temp/fastcgi";
  uwsgi_temp_path "$work/temp/uwsgi";
  scgi_temp_path "$work/temp/scgi";
  server {
    listen 127.0.0.1:$port ssl;
    ssl_certificate "$work/server.pem";
    ssl_certificate_key "$work/server.key";
    root "$work/www";
$extra
  }
}
CONF
  local nginx_program
  nginx_program=$(command -v nginx || echo /usr/sbin/nginx)
  "$nginx_program" -p "$work/" -c "$work/nginx.conf" -e "$work/error.log" &
  nginx_pid=$!
  local _
  for _ in $(seq 100); do
    curl -s --cacert "$work/ca.pem" -o /dev/null "https://127.0.0.1:$port/" && return 0
    sleep 0.1
  done
  echo "nginx did not start on 127.0.0.1:$port (see $work/error.log)" >&2
  return 1
}
