#!/usr/bin/env python3
"""A throwaway RFC 3161 time-stamp authority on 127.0.0.1, for signing tests:
`openssl ts -reply` behind a small HTTP responder.

    python3 tests/install/tsa.py DIR

makes a time-stamp key and certificate in DIR (tsa.pem, the certificate a
verifier trusts), serves on a free port and writes its address to DIR/url
once it answers; it serves until it is ended. Each request it answered is
counted in DIR/stamped. As a module: TimeStampAuthority(folder).
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading

CONFIG = """\
[ tsa ]
default_tsa = wendax_test
[ wendax_test ]
dir = {dir}
serial = $dir/serial
crypto_device = builtin
signer_cert = $dir/tsa.pem
signer_key = $dir/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


class TimeStampAuthority:
    def __init__(self, folder):
        self.folder = folder
        self.pem = os.path.join(folder, "tsa.pem")
        self.config = os.path.join(folder, "tsa.cnf")
        self.stamped = 0
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=Wendax test time stamps/O=Test TSA",
                        "-addext", "extendedKeyUsage=critical,timeStamping",
                        "-keyout", os.path.join(folder, "tsa.key"), "-out", self.pem],
                       check=True, capture_output=True)
        with open(os.path.join(folder, "serial"), "w") as f:
            f.write("01\n")
        with open(self.config, "w") as f:
            f.write(CONFIG.format(dir=folder))
        authority = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                reply = authority.reply(query)
                if reply is None:
                    self.send_error(400)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def reply(self, query):
        with tempfile.TemporaryDirectory(dir=self.folder) as tmp:
            request, response = os.path.join(tmp, "request.tsq"), os.path.join(tmp, "reply.tsr")
            with open(request, "wb") as f:
                f.write(query)
            run = subprocess.run(["openssl", "ts", "-reply", "-config", self.config, "-queryfile", request,
                                  "-out", response], capture_output=True)
            if run.returncode != 0:
                return None
            self.stamped += 1
            with open(os.path.join(self.folder, "stamped"), "w") as f:
                f.write(f"{self.stamped}\n")
            with open(response, "rb") as f:
                return f.read()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


if __name__ == "__main__":
    folder = os.path.abspath(sys.argv[1])
    tsa = TimeStampAuthority(folder)
    with open(os.path.join(folder, "url.part"), "w") as f:
        f.write(tsa.url + "\n")
    os.replace(os.path.join(folder, "url.part"), os.path.join(folder, "url"))
    tsa.thread.join()
