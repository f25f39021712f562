#!/usr/bin/env python3
"""A small HTTP server for the tests (standard library only).

Started by a Windows test program through tests/support/HttpTestServer: it listens on 127.0.0.1 at
a port the system picks, writes that port into --port-file and serves until the test's lifeline
connection (GET /__lifeline, held open by the test) closes, or --lifetime seconds have passed,
whichever comes first. Then it removes the port file and ends.

Replies:
  /echo[?...]          200, text/plain: "METHOD TARGET", one "Name: value" line per request
                       header, an empty line, then the request body as it came.
  /bytes/N             200, N bytes (at most 64 MiB), byte i being i % 251.
  /status/N            status N with a one-line body (none for 204 and 304).
  PUT /__reply?path=P  the body becomes the reply to every later request for path P (query
                       ignored); X-Reply-Status gives its status (200), X-Reply-Type its
                       Content-Type (application/octet-stream). Answers 204.
  anything else        404, "not found".

The service stand-in: the server is also an HTTP proxy (WinINet's preconfigured proxy points at
it, see tests/support/ServiceStandIn.h). A request whose Host header names any other host than the
server itself goes to that host's fake service: the answer the test set for the request's target
(path and query exactly, else the path alone), else 404 "not found". Every such answer carries
"Cache-Control: no-cache", and every such request is logged as it came (request line, headers,
body).
  PUT /__service?host=H&target=T
                       sets the answer of host H (its name, any case, without ":80") for target T
                       ("/path" or "/path?query"); X-Reply-Status (200) and X-Reply-Type
                       (application/octet-stream) as above; X-Reply-Cut N sends only the first
                       N bytes of the body under the whole body's Content-Length and then closes
                       the connection; X-Reply-Delay N answers N ms late; X-Reply-Split N
                       with X-Reply-Pause M sends the first N bytes of the body, then the rest
                       M ms later (a reply in two TCP segments); X-Reply-Raw 1 sends the body
                       as the whole reply (status line, headers, body) and closes. Answers 204.
  DELETE /__service    forgets every answer set for the services.
  GET /__log           the logged service requests, oldest first, each as its byte count in
                       decimal (followed by " tls" for one that came through a TLS tunnel), a
                       line feed and its bytes.
  DELETE /__log        empties the log.

HTTPS through the proxy: a CONNECT host:port gets "200 Connection established", then the
connection is served as TLS (Python's ssl) with a certificate for that host, signed by a test CA
this server makes on first use (openssl; nothing of it outlives the server). For the tests of a
client's check, a host named "mismatch.*" gets a certificate for another name, and "untrusted.*"
one that signs itself. Requests inside the
tunnel are served as above (upload routes, services); the log marks them and the CONNECT itself
is logged too.
  GET /__tls-ca        the test CA's certificate, DER, for the test to trust while it runs.

Upload routes, for the multipart posts: they come before the services, for any host.
  PUT /__upload?path=P every later request for path P, whatever its host, is an upload: its
                       body is read by its Content-Length (never held whole) and logged raw: the
                       request head, at most X-Keep bytes of the body (1 MiB), the count
                       received, whether the connection ended short, the body's SHA-256 and the
                       seconds from the head to its last byte. A complete one gets this PUT's body
                       with X-Reply-Status and X-Reply-Type as above; X-Read-Rate (bytes a second,
                       0 for no limit) reads the body no faster, a slow link for the benchmarks.
                       Answers 204.
  GET /__upload-log?path=P&index=N&wait=MS
                       upload N (from 0) of path P, waiting up to MS ms for it to end: 200 with
                       the lines "received", "declared", "short" (0 or 1), "sha256", "seconds"
                       "tls" (1: it came through a TLS tunnel), "head" and "body" (the
                       lengths of the head and of the kept body), and for a multipart/form-data
                       body "parts" (how many began) and "closed" (1: its closing boundary came),
                       each a name, a space and the value, then an empty line, the head, the
                       kept body bytes and each part as "name-length filename-length
                       type-length size kept-length" LF, its name, file name, content
                       type and first X-Keep bytes; 404 when there is none.
"""

import argparse
import hashlib
import http.server
import os
import shutil
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

MAX_BYTES = 64 * 1024 * 1024
MAX_BODY = 16 * 1024 * 1024


class Replies:
    def __init__(self):
        self._lock = threading.Lock()
        self._by_path = {}

    def set(self, path, status, content_type, body):
        with self._lock:
            self._by_path[path] = (status, content_type, body)

    def get(self, path):
        with self._lock:
            return self._by_path.get(path)


class Services:
    """The fake services' answers and the log of what reached them."""

    def __init__(self):
        self._lock = threading.Lock()
        self._answers = {}
        self._log = []

    def set(self, host, target, answer):
        with self._lock:
            self._answers[(host, target)] = answer

    def clear(self):
        with self._lock:
            self._answers.clear()

    def find(self, host, target, path):
        with self._lock:
            return self._answers.get((host, target)) or self._answers.get((host, path))

    def log(self, raw, secure=False):
        with self._lock:
            self._log.append((raw, secure))

    def take_log(self):
        with self._lock:
            return b"".join(b"%d%s\n" % (len(raw), b" tls" if secure else b"") + raw for raw, secure in self._log)

    def clear_log(self):
        with self._lock:
            self._log.clear()


class Uploads:
    """Upload routes and what came in on them."""

    def __init__(self):
        self._changed = threading.Condition()
        self._routes = {}
        self._log = {}

    def route(self, path, status, content_type, body, keep, rate):
        with self._changed:
            self._routes[path] = (status, content_type, body, keep, rate)

    def get_route(self, path):
        with self._changed:
            return self._routes.get(path)

    def add(self, path, entry):
        with self._changed:
            self._log.setdefault(path, []).append(entry)
            self._changed.notify_all()

    def wait(self, path, index, seconds):
        end = time.monotonic() + seconds
        with self._changed:
            while True:
                entries = self._log.get(path, [])
                if index < len(entries):
                    return entries[index]
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self._changed.wait(left)


class MultipartReader:
    """Takes a multipart/form-data body apart as it streams in: each part's name, file name,
    content type, size and its first keep bytes, and whether the closing boundary came. (No
    digest per part: the body's own is enough, and the benchmarks read through here.)"""

    def __init__(self, boundary, keep):
        self._delimiter = b"--" + boundary
        self._marker = b"\r\n" + self._delimiter
        self._keep = keep
        self._buffer = b""
        self._state = "boundary"
        self.parts = []
        self.closed = False

    def feed(self, block):
        self._buffer += block
        while True:
            if self._state == "boundary":
                if len(self._buffer) < len(self._delimiter) + 2:
                    return
                if not self._buffer.startswith(self._delimiter):
                    self._state = "broken"
                    return
                after = self._buffer[len(self._delimiter):len(self._delimiter) + 2]
                self._buffer = self._buffer[len(self._delimiter) + 2:]
                if after == b"--":
                    self.closed = True
                    self._state = "done"
                    return
                self._state = "headers" if after == b"\r\n" else "broken"
            elif self._state == "headers":
                end = self._buffer.find(b"\r\n\r\n")
                if end < 0:
                    return
                part = {"name": b"", "filename": b"", "type": b"", "size": 0, "data": bytearray()}
                for line in self._buffer[:end].split(b"\r\n"):
                    key, _, value = line.partition(b":")
                    key = key.strip().lower()
                    if key == b"content-type":
                        part["type"] = value.strip()
                    elif key == b"content-disposition":
                        for item in value.split(b";")[1:]:
                            field, _, quoted = item.strip().partition(b"=")
                            if field in (b"name", b"filename"):
                                part[field.decode()] = quoted.strip(b'"')
                self.parts.append(part)
                self._buffer = self._buffer[end + 4:]
                self._state = "data"
            elif self._state == "data":
                at = self._buffer.find(self._marker)
                take = at if at >= 0 else max(len(self._buffer) - len(self._marker) + 1, 0)
                self._add(self._buffer[:take])
                self._buffer = self._buffer[take:]
                if at < 0:
                    return
                self._buffer = self._buffer[2:]
                self._state = "boundary"
            else:
                return

    def _add(self, data):
        part = self.parts[-1]
        part["size"] += len(data)
        if len(part["data"]) < self._keep:
            part["data"] += data[:self._keep - len(part["data"])]

    def log(self):
        return [(p["name"], p["filename"], p["type"], p["size"], bytes(p["data"]))
                for p in self.parts]


def multipart_boundary(content_type):
    if not content_type or not content_type.lower().startswith("multipart/form-data"):
        return None
    for item in content_type.split(";")[1:]:
        key, _, value = item.strip().partition("=")
        if key.lower() == "boundary" and value:
            return value.strip('"').encode("latin-1", "replace")
    return None


class TestCa:
    """A CA made for this server alone and the certificates it signs, one per host name."""

    def __init__(self):
        self._lock = threading.Lock()
        self._dir = None
        self._contexts = {}

    def _openssl(self, *args):
        subprocess.run(["openssl"] + list(args), cwd=self._dir, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def _make_ca(self):
        if self._dir:
            return
        self._dir = tempfile.mkdtemp(prefix="rf-test-ca-")
        self._openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                      "-days", "2", "-subj", "/CN=Reelforge stand-in test CA",
                      "-addext", "basicConstraints=critical,CA:TRUE",
                      "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        self._openssl("x509", "-in", "ca.pem", "-outform", "der", "-out", "ca.der")
        # One key for every host certificate: only the signing is per host.
        self._openssl("genrsa", "-out", "host.key", "2048")

    def ca_der(self):
        with self._lock:
            self._make_ca()
            with open(os.path.join(self._dir, "ca.der"), "rb") as f:
                return f.read()

    def context(self, host):
        with self._lock:
            self._make_ca()
            if host in self._contexts:
                return self._contexts[host]
            name = hashlib.sha256(host.encode("utf-8")).hexdigest()[:16]
            # For the tests of the client's check: a certificate for another name, or one that
            # no trusted CA signed (it signs itself).
            subject = "elsewhere.invalid" if host.startswith("mismatch.") else host
            with open(os.path.join(self._dir, name + ".cnf"), "w") as f:
                f.write("subjectAltName=DNS:%s\nbasicConstraints=CA:FALSE\n"
                        "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n" % subject)
            self._openssl("req", "-new", "-key", "host.key", "-out", name + ".csr", "-subj", "/CN=" + subject)
            if host.startswith("untrusted."):
                self._openssl("x509", "-req", "-in", name + ".csr", "-signkey", "host.key", "-days", "2",
                              "-out", name + ".pem", "-extfile", name + ".cnf")
            else:
                self._openssl("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                              "-set_serial", str(int(name, 16)), "-days", "2", "-out", name + ".pem",
                              "-extfile", name + ".cnf")
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(os.path.join(self._dir, name + ".pem"), os.path.join(self._dir, "host.key"))
            self._contexts[host] = context
            return context

    def remove(self):
        with self._lock:
            if self._dir:
                shutil.rmtree(self._dir, ignore_errors=True)
                self._dir = None


def service_host(host_header):
    """The host a request is for, lower case and without the default port."""
    host = (host_header or "").strip().lower()
    if host.endswith(":80"):
        host = host[:-3]
    return host


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "RfTestServer/1"

    def log_message(self, format, *args):  # keep the test's output clean
        pass

    def _body(self):
        length = self.headers.get("Content-Length")
        if length is None:
            return b""
        try:
            count = int(length)
        except ValueError:
            return b""
        if count < 0 or count > MAX_BODY:
            self.close_connection = True   # the unread body must not pass for the next request
            return b""
        return self.rfile.read(count)

    def _reply(self, status, body, content_type="text/plain", cache="no-store", cut=None, split=None):
        if status in (204, 304) or status < 200:
            body = b""
        self.send_response(status)
        # Every answer is fresh: no client cache may answer for the server.
        self.send_header("Cache-Control", cache)
        if status != 204:
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            if cut is not None and 0 <= cut < len(body):
                # A transfer broken off: less than the declared length, then the end.
                self.wfile.write(body[:cut])
                self.wfile.flush()
                self.close_connection = True
                return
            if split is not None and 0 < split[0] < len(body):
                # Two segments with a pause between them: the client must read on.
                self.wfile.write(body[:split[0]])
                self.wfile.flush()
                time.sleep(split[1] / 1000.0)
                self.wfile.write(body[split[0]:])
                return
            self.wfile.write(body)

    def _own_host(self):
        host = (self.headers.get("Host") or "").strip().lower()
        port = self.server.server_address[1]
        return host in ("", "127.0.0.1", "localhost", "127.0.0.1:%d" % port, "localhost:%d" % port)

    def _serve_service(self, body, target):
        raw = self.raw_requestline
        raw += "".join("%s: %s\r\n" % (name, value) for name, value in self.headers.items()).encode(
            "latin-1", "replace")
        self.server.services.log(raw + b"\r\n" + body, getattr(self, "tunnel", None) is not None)
        host = service_host(self.headers.get("Host"))
        origin = target.path + ("?" + target.query if target.query else "")
        answer = self.server.services.find(host, origin, target.path)
        if not answer:
            self._reply(404, b"not found", cache="no-cache")
            return
        status, content_type, data, cut, delay, split, raw = answer
        if delay > 0:
            time.sleep(delay / 1000.0)
        if raw:
            self.wfile.write(data)
            self.wfile.flush()
            self.close_connection = True
            return
        self._reply(status, data, content_type, cache="no-cache", cut=cut, split=split)

    def _upload(self, path, route):
        status, content_type, reply, keep, rate = route
        # The head as it came: the request line, each header line in order, the empty line.
        head = self.raw_requestline + b"".join(
            ("%s: %s\r\n" % (name, value)).encode("latin-1", "replace") for name, value in self.headers.items()
        ) + b"\r\n"
        try:
            declared = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            declared = 0
        started = time.monotonic()
        received, kept, digest, short = 0, bytearray(), hashlib.sha256(), False
        boundary = multipart_boundary(self.headers.get("Content-Type"))
        parts = MultipartReader(boundary, keep) if boundary else None
        while received < declared:
            if rate:
                # No faster than the link: wait until the bytes so far are due.
                due = started + received / rate - time.monotonic()
                if due > 0:
                    time.sleep(due)
            try:
                block = self.rfile.read1(min(1 << 20 if not rate else 1 << 16, declared - received))
            except OSError:
                block = b""
            if not block:
                short = True
                break
            received += len(block)
            digest.update(block)
            if parts:
                parts.feed(block)
            if len(kept) < keep:
                kept += block[:keep - len(kept)]
        self.server.uploads.add(path, {"head": head, "body": bytes(kept), "received": received,
                                       "declared": declared, "short": short, "sha256": digest.hexdigest(),
                                       "seconds": time.monotonic() - started,
                                       "parts": parts.log() if parts else [], "closed": bool(parts and parts.closed),
                                       "tls": getattr(self, "tunnel", None) is not None})
        if short:
            self.close_connection = True
            return
        self._reply(status, reply, content_type)

    def _upload_log(self, query):
        path = query.get("path", [""])[0]
        try:
            index = int(query.get("index", ["0"])[0])
            wait = int(query.get("wait", ["0"])[0]) / 1000.0
        except ValueError:
            self._reply(400, b"bad query")
            return
        entry = self.server.uploads.wait(path, index, min(wait, 60.0))
        if entry is None:
            self._reply(404, b"no such upload")
            return
        lines = "received %d\ndeclared %d\nshort %d\nsha256 %s\nseconds %.6f\ntls %d\nhead %d\nbody %d\n" \
                "parts %d\nclosed %d\n\n" % (
                    entry["received"], entry["declared"], 1 if entry["short"] else 0, entry["sha256"],
                    entry["seconds"], 1 if entry["tls"] else 0, len(entry["head"]), len(entry["body"]),
                    len(entry["parts"]), 1 if entry["closed"] else 0)
        # Each part: "name-length filename-length type-length size kept-length", a line feed,
        # then the name, file name, type and kept bytes.
        blocks = b"".join(b"%d %d %d %d %d\n" % (len(name), len(filename), len(kind), size, len(data)) + name +
                          filename + kind + data for name, filename, kind, size, data in entry["parts"])
        self._reply(200, lines.encode("ascii") + entry["head"] + entry["body"] + blocks, "application/octet-stream")

    def do_CONNECT(self):
        """A tunnel to host:port, served here as TLS with a certificate for that host."""
        host = self.path.rsplit(":", 1)[0].strip("[]").lower()
        raw = self.raw_requestline + "".join(
            "%s: %s\r\n" % (name, value) for name, value in self.headers.items()).encode("latin-1", "replace")
        self.server.services.log(raw + b"\r\n")
        if getattr(self, "tunnel", None) is not None or not host:
            self._reply(400, b"bad tunnel")
            self.close_connection = True
            return
        try:
            context = self.server.ca.context(host)
        except (OSError, subprocess.SubprocessError, ssl.SSLError):
            self._reply(502, b"no certificate")
            self.close_connection = True
            return
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        try:
            self.connection.settimeout(30)
            tls = context.wrap_socket(self.connection, server_side=True)
        except (OSError, ssl.SSLError):
            # A client that does not trust the certificate ends the handshake.
            self.close_connection = True
            return
        self.connection = tls
        self.rfile = tls.makefile("rb", -1)
        self.wfile = socketserver._SocketWriter(tls)
        self.tunnel = host
        self.close_connection = False

    def _handle(self):
        target = urllib.parse.urlsplit(self.path)
        path = target.path
        upload = self.server.uploads.get_route(path)
        if upload:
            self._upload(path, upload)
            return
        body = self._body()
        if not self._own_host():
            self._serve_service(body, target)
            return
        if path == "/__service" and self.command in ("PUT", "DELETE"):
            if self.command == "DELETE":
                self.server.services.clear()
                self._reply(204, b"")
                return
            query = urllib.parse.parse_qs(target.query)
            host = service_host(query.get("host", [""])[0])
            service_target = query.get("target", [""])[0]
            try:
                status = int(self.headers.get("X-Reply-Status", "200"))
                cut = self.headers.get("X-Reply-Cut")
                cut = int(cut) if cut is not None else None
                delay = int(self.headers.get("X-Reply-Delay", "0"))
                split = self.headers.get("X-Reply-Split")
                split = (int(split), int(self.headers.get("X-Reply-Pause", "0"))) if split is not None else None
                raw = self.headers.get("X-Reply-Raw") == "1"
            except ValueError:
                status, raw = 0, False
            if not host or not service_target.startswith("/") or not 100 <= status <= 999 or \
                    not 0 <= delay <= 60000 or (split is not None and not 0 <= split[1] <= 60000):
                self._reply(400, b"bad service answer")
                return
            content_type = self.headers.get("X-Reply-Type", "application/octet-stream")
            self.server.services.set(host, service_target, (status, content_type, body, cut, delay, split, raw))
            self._reply(204, b"")
            return
        if path == "/__log" and self.command in ("GET", "DELETE"):
            if self.command == "DELETE":
                self.server.services.clear_log()
                self._reply(204, b"")
            else:
                self._reply(200, self.server.services.take_log(), "application/octet-stream")
            return
        if path == "/__tls-ca" and self.command == "GET":
            try:
                self._reply(200, self.server.ca.ca_der(), "application/pkix-cert")
            except (OSError, subprocess.SubprocessError):
                self._reply(500, b"openssl failed")
            return
        if path == "/__lifeline":
            self._reply(200, b"")
            self.wfile.flush()
            # Held until the test closes its end (or its process ends): then the server stops.
            while self.rfile.read(4096):
                pass
            self.close_connection = True
            threading.Thread(target=self.server.shutdown, daemon=True).start()
            return
        if path == "/__reply" and self.command == "PUT":
            query = urllib.parse.parse_qs(target.query)
            reply_path = query.get("path", [""])[0]
            try:
                status = int(self.headers.get("X-Reply-Status", "200"))
            except ValueError:
                status = 0
            if not reply_path.startswith("/") or not 100 <= status <= 999:
                self._reply(400, b"bad reply")
                return
            content_type = self.headers.get("X-Reply-Type", "application/octet-stream")
            self.server.replies.set(reply_path, status, content_type, body)
            self._reply(204, b"")
            return
        if path == "/__upload" and self.command == "PUT":
            query = urllib.parse.parse_qs(target.query)
            upload_path = query.get("path", [""])[0]
            try:
                status = int(self.headers.get("X-Reply-Status", "200"))
                keep = int(self.headers.get("X-Keep", str(1 << 20)))
                rate = max(int(self.headers.get("X-Read-Rate", "0")), 0)
            except ValueError:
                status, keep, rate = 0, 0, 0
            if not upload_path.startswith("/") or upload_path.startswith("/__") or not 100 <= status <= 999:
                self._reply(400, b"bad upload route")
                return
            content_type = self.headers.get("X-Reply-Type", "text/plain")
            self.server.uploads.route(upload_path, status, content_type, body, max(keep, 0), rate)
            self._reply(204, b"")
            return
        if path == "/__upload-log" and self.command == "GET":
            self._upload_log(urllib.parse.parse_qs(target.query))
            return
        if path == "/echo":
            lines = ["%s %s" % (self.command, self.path)]
            lines += ["%s: %s" % (name, value) for name, value in self.headers.items()]
            self._reply(200, ("\n".join(lines) + "\n\n").encode("latin-1", "replace") + body)
            return
        if path.startswith("/bytes/"):
            try:
                count = int(path[len("/bytes/"):])
            except ValueError:
                count = -1
            if not 0 <= count <= MAX_BYTES:
                self._reply(400, b"bad size")
                return
            pattern = bytes(range(251))
            data = (pattern * (count // 251 + 1))[:count]
            self._reply(200, data, "application/octet-stream")
            return
        if path.startswith("/status/"):
            try:
                status = int(path[len("/status/"):])
            except ValueError:
                status = 0
            if not 200 <= status <= 999:
                self._reply(400, b"bad status")
                return
            # 204 and 304 carry no body: one sent anyway would be read as the next reply.
            self._reply(status, b"" if status in (204, 304) else b"status %d\n" % status)
            return
        canned = self.server.replies.get(path)
        if canned:
            status, content_type, data = canned
            self._reply(status, data, content_type)
            return
        self._reply(404, b"not found")

    do_GET = _handle
    do_POST = _handle
    do_PUT = _handle
    do_HEAD = _handle
    do_DELETE = _handle


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--lifetime", type=float, default=600.0)
    args = parser.parse_args()

    # Nothing of ours goes to the test's streams; a run waits for whoever holds them.
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)

    server = Server(("127.0.0.1", 0), Handler)
    server.replies = Replies()
    server.services = Services()
    server.uploads = Uploads()
    server.ca = TestCa()
    watchdog = threading.Timer(args.lifetime, server.shutdown)
    watchdog.daemon = True
    watchdog.start()

    temp = args.port_file + ".tmp"
    with open(temp, "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.replace(temp, args.port_file)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        server.ca.remove()
        try:
            os.remove(args.port_file)
        except OSError:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
