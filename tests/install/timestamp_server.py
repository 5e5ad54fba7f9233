#!/usr/bin/env python3
"""An RFC 3161 time-stamp server on 127.0.0.1 for the release tests, answering each query with
`openssl ts -reply` signed by the time-stamping certificate and key in DIR (tsa.pem, tsa.key).
Prints its port once it listens; appends one line to DIR/queries.log per query answered.
Usage: timestamp_server.py DIR"""
import http.server
import os
import subprocess
import sys
import tempfile

folder = os.path.abspath(sys.argv[1])
config = os.path.join(folder, "tsa.cnf")
with open(config, "w", encoding="utf-8") as f:
    f.write(f"""[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {folder}/tsa.serial
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
""")


class TimeStamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory() as work:
            query_file = os.path.join(work, "query.tsq")
            reply_file = os.path.join(work, "reply.tsr")
            with open(query_file, "wb") as f:
                f.write(query)
            made = subprocess.run(
                ["openssl", "ts", "-reply", "-config", config, "-queryfile", query_file,
                 "-signer", os.path.join(folder, "tsa.pem"),
                 "-inkey", os.path.join(folder, "tsa.key"), "-out", reply_file],
                capture_output=True)
            if made.returncode != 0:
                self.send_error(400, made.stderr.decode(errors="replace")[:200])
                return
            with open(reply_file, "rb") as f:
                reply = f.read()
        with open(os.path.join(folder, "queries.log"), "a", encoding="utf-8") as f:
            f.write(f"{len(query)} bytes\n")
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
print(server.server_address[1], flush=True)
server.serve_forever()
