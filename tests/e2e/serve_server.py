"""`kxcad serve` as the tests run it: started on a free port, its address and token read from what it
prints, asked over plain HTTP (the Host and Origin headers as the test gives them), and stopped with
Ctrl-C (SIGINT), after which it must end with status 0."""
import http.client
import json
import os
import re
import signal
import subprocess
import threading
import urllib.parse
from pathlib import Path

import ezdxf

# The address line is said in the server's language; the address itself is the same in all of them.
ADDRESS = re.compile(r"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))")


def make_drawing(path):
    """WALLS holds three lines far apart, each its own shape, and a block reference; SPARE, the block OLD, the text style
    NOTES and the line type DASHY are used by nothing; two lines lie on top of each other for overkill."""
    doc = ezdxf.new("R2018")
    doc.layers.add("WALLS")
    doc.layers.add("SPARE")
    doc.styles.add("NOTES", font="arial.ttf")
    doc.linetypes.add("DASHY", pattern=[0.6, 0.5, -0.1])
    doc.blocks.new("OLD").add_circle((0, 0), 1)
    door = doc.blocks.new("DOOR")
    door.add_line((0, 0), (1, 1))
    msp = doc.modelspace()
    for a, b in [((0, 0), (2, 0)), ((50, 30), (50, 33)), ((100, -20), (103, -18))]:
        msp.add_line(a, b, dxfattribs={"layer": "WALLS"})
    msp.add_blockref("DOOR", (20, 20), dxfattribs={"layer": "WALLS"})
    msp.add_line((0, 60), (10, 60))
    msp.add_line((0, 60), (10, 60))
    msp.add_circle((50, 0), 20)
    doc.saveas(path)


class Answer:
    def __init__(self, status, headers, body):
        self.status, self.headers, self.body = status, headers, body

    def json(self):
        assert self.headers.get("content-type", "").startswith("application/json"), self.headers
        return json.loads(self.body)


class ServeProcess:
    def __init__(self, kxcad_path, drawing, settings, *options, cwd=None):
        self.drawing = Path(cwd or ".", drawing)
        argv = [str(kxcad_path), "serve", str(drawing), "--settings", str(settings)] + [str(o) for o in options]
        env = dict(os.environ)
        env.pop("KXCAD_LANG", None)
        self.proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                                     cwd=cwd)
        self.output = []
        line = ""
        for line in self.proc.stdout:
            self.output.append(line)
            found = ADDRESS.search(line)
            if found:
                self.url, self.port, self.token = found.group(1), int(found.group(2)), found.group(3)
                break
        else:
            raise AssertionError("kxcad serve printed no address: %s%s" % ("".join(self.output), self.proc.stderr.read()))
        # The rest of what it prints is kept, so a full pipe never holds it up.
        self._reader = threading.Thread(target=lambda: self.output.extend(self.proc.stdout), daemon=True)
        self._reader.start()
        self.host = "127.0.0.1:%d" % self.port

    def request(self, method, path, body=None, token=True, headers=None, params=None):
        """One request; `body` is sent as JSON unless it is bytes or a str; `token` True puts the
        server's token in the header, a str puts that text there, False leaves it out."""
        query = dict(params or {})
        if query:
            path += ("&" if "?" in path else "?") + urllib.parse.urlencode(query)
        send = {"Host": self.host}
        if token is True:
            send["X-KxPurge-Token"] = self.token
        elif token:
            send["X-KxPurge-Token"] = token
        if body is not None and not isinstance(body, (bytes, str)):
            body = json.dumps(body)
            send["Content-Type"] = "application/json"
        send.update(headers or {})
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=120)
        try:
            conn.request(method, path, body=body, headers=send)
            res = conn.getresponse()
            return Answer(res.status, {k.lower(): v for k, v in res.getheaders()}, res.read())
        finally:
            conn.close()

    def get(self, path, **params):
        return self.request("GET", path, params=params)

    def post(self, path, body=None):
        return self.request("POST", path, body={} if body is None else body)

    def ok(self, method, path, body=None, **params):
        """The JSON answer of a request that must succeed."""
        res = self.request(method, path, body=body, params=params)
        assert res.status == 200, (method, path, res.status, res.body[:500])
        return res.json() if not path.startswith("/api/view.png") else res.body

    def stop(self):
        """Ctrl-C; returns the exit status."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
        try:
            status = self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("kxcad serve did not stop on Ctrl-C")
        self._reader.join(timeout=10)
        self.stderr = self.proc.stderr.read()
        self.proc.stderr.close()
        self.proc.stdout.close()
        return status
