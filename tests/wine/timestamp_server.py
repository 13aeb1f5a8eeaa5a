#!/usr/bin/env python3
"""A local RFC 3161 time-stamping server for the signing test, answering
through `openssl ts -reply` with a throw-away TSA certificate.

Usage: timestamp_server.py CERT KEY WORK_DIR [--fail-after N]
Prints the URL to stdout once it listens; with --fail-after it answers N
requests and fails every later one (HTTP 503), as a server that goes away
halfway through a release. Ends on SIGTERM."""
import argparse
import http.server
import os
import subprocess
import sys

CONFIG = """[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {dir}/serial
crypto_device = builtin
signer_cert = {cert}
signer_key = {key}
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("dir")
    parser.add_argument("--fail-after", type=int, default=None)
    args = parser.parse_args()
    config = os.path.join(args.dir, "tsa.cnf")
    with open(config, "w") as f:
        f.write(CONFIG.format(dir=args.dir, cert=args.cert, key=args.key))
    with open(os.path.join(args.dir, "serial"), "w") as f:
        f.write("01\n")
    answered = 0

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            nonlocal answered
            query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            if args.fail_after is not None and answered >= args.fail_after:
                try:
                    self.send_error(503)
                except ConnectionError:
                    pass  # the client hung up on the refusal
                return
            query_file = os.path.join(args.dir, "query.der")
            reply_file = os.path.join(args.dir, "reply.der")
            with open(query_file, "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", query_file,
                                   "-out", reply_file], capture_output=True)
            if made.returncode != 0:
                self.send_error(500)
                return
            with open(reply_file, "rb") as f:
                reply = f.read()
            answered += 1
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *_):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
