"""A folder served on 127.0.0.1 at a free port for the life of a test, as a
release site serves it: files only, no folder listings."""
import functools
import http.server
import threading


class Files(http.server.SimpleHTTPRequestHandler):
    # {path: (status, location)}: answered with a redirect instead of the file.
    redirects = {}

    def list_directory(self, path):
        self.send_error(404)
        return None

    def send_head(self):
        moved = self.redirects.get(self.path)
        if moved:
            self.send_response(moved[0])
            self.send_header("Location", moved[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        return super().send_head()

    def log_message(self, *args):
        pass


class Served:
    def __init__(self, test, folder, redirects=None):
        handler = type("Handler", (Files,), {"redirects": dict(redirects or {})})
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
        thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        thread.start()
        test.addCleanup(thread.join)
        test.addCleanup(self.server.server_close)
        test.addCleanup(self.server.shutdown)
        self.root = f"http://127.0.0.1:{self.server.server_address[1]}/"
