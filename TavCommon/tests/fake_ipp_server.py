"""A print server for the printing tests: it answers the IPP requests of the CUPS client library for one
queue, "Office" (A4 by default, 4.23 mm margins), and keeps every document it is sent.

Usage: fake_ipp_server.py FOLDER
Prints "PORT PID" on its first line, then serves 127.0.0.1:PORT until it is ended. Each request is logged as
one JSON line in FOLDER/requests.log ({"operation": ..., "attributes": {name: [values]}}); documents are
written to FOLDER/job-N.bin.
"""

import http.server
import json
import os
import socketserver
import struct
import sys

FOLDER = sys.argv[1]
QUEUE = "Office"
MARGIN = 423

# Value tags.
INTEGER, BOOLEAN, ENUM = 0x21, 0x22, 0x23
RANGE, BEGIN_COLLECTION, END_COLLECTION, MEMBER = 0x33, 0x34, 0x37, 0x4A
TEXT, NAME, KEYWORD, URI, CHARSET, LANGUAGE, MIME = 0x41, 0x42, 0x44, 0x45, 0x47, 0x48, 0x49
# Group tags.
OPERATION, JOB, END, PRINTER = 0x01, 0x02, 0x03, 0x04

OPERATIONS = {0x0002: "Print-Job", 0x0004: "Validate-Job", 0x0005: "Create-Job", 0x0006: "Send-Document",
              0x000B: "Get-Printer-Attributes", 0x4001: "CUPS-Get-Default", 0x4002: "CUPS-Get-Printers"}


def parse_request(body):
    """The operation, request id, attributes (strings and numbers) and document data of an IPP request."""
    _, operation, request_id = struct.unpack(">HHI", body[:8])
    at, attributes, name = 8, {}, None
    while at < len(body):
        tag = body[at]
        at += 1
        if tag == END:
            break
        if tag < 0x10:
            continue
        (length,) = struct.unpack(">H", body[at:at + 2])
        at += 2
        if length:
            name = body[at:at + length].decode()
        at += length
        (length,) = struct.unpack(">H", body[at:at + 2])
        at += 2
        value = body[at:at + length]
        at += length
        if tag in (INTEGER, ENUM):
            value = struct.unpack(">i", value)[0]
        elif tag == BOOLEAN:
            value = bool(value[0])
        else:
            value = value.decode(errors="replace")
        attributes.setdefault(name, []).append(value)
    return operation, request_id, attributes, body[at:]


def attribute(tag, name, *values):
    out = b""
    for i, value in enumerate(values):
        if tag in (INTEGER, ENUM):
            data = struct.pack(">i", value)
        elif tag == BOOLEAN:
            data = bytes([1 if value else 0])
        elif tag == RANGE:
            data = struct.pack(">ii", *value)
        else:
            data = value.encode()
        label = name.encode() if i == 0 else b""
        out += bytes([tag]) + struct.pack(">H", len(label)) + label + struct.pack(">H", len(data)) + data
    return out


def value(tag, data, name=""):
    label = name.encode()
    return bytes([tag]) + struct.pack(">H", len(label)) + label + struct.pack(">H", len(data)) + data


def collection(members, name=""):
    """A collection value: (member name, tag, value) with integers and nested member lists."""
    out = value(BEGIN_COLLECTION, b"", name)
    for member, tag, item in members:
        out += value(MEMBER, member.encode())
        if tag == BEGIN_COLLECTION:
            out += collection(item)
        else:
            out += value(tag, struct.pack(">i", item))
    return out + value(END_COLLECTION, b"")


def media_col(width, length):
    return [("media-size", BEGIN_COLLECTION, [("x-dimension", INTEGER, width), ("y-dimension", INTEGER, length)]),
            ("media-bottom-margin", INTEGER, MARGIN), ("media-left-margin", INTEGER, MARGIN),
            ("media-right-margin", INTEGER, MARGIN), ("media-top-margin", INTEGER, MARGIN)]


def printer_attributes(port):
    media = ["iso_a4_210x297mm", "iso_a5_148x210mm", "na_letter_8.5x11in"]
    return (bytes([PRINTER])
            + attribute(NAME, "printer-name", QUEUE)
            + attribute(URI, "printer-uri-supported", "ipp://127.0.0.1:%d/printers/%s" % (port, QUEUE))
            + attribute(URI, "device-uri", "socket://user:secret@printer.invalid:9100")
            + attribute(TEXT, "printer-info", "Office printer")
            + attribute(TEXT, "printer-location", "Office")
            + attribute(TEXT, "printer-make-and-model", "Test Printer")
            + attribute(ENUM, "printer-state", 3)
            + attribute(ENUM, "printer-type", 0x801C)
            + attribute(BOOLEAN, "printer-is-accepting-jobs", True)
            + attribute(BOOLEAN, "printer-is-shared", False)
            + attribute(KEYWORD, "printer-state-reasons", "none")
            + attribute(KEYWORD, "media-default", media[0])
            + attribute(KEYWORD, "media-supported", *media)
            + attribute(KEYWORD, "media-ready", media[0])
            + attribute(INTEGER, "media-bottom-margin-supported", MARGIN)
            + attribute(INTEGER, "media-left-margin-supported", MARGIN)
            + attribute(INTEGER, "media-right-margin-supported", MARGIN)
            + attribute(INTEGER, "media-top-margin-supported", MARGIN)
            + collection(media_col(21000, 29700), "media-col-default")
            + collection(media_col(21000, 29700), "media-col-database")
            + collection(media_col(14800, 21000)) + collection(media_col(21590, 27940))
            + attribute(INTEGER, "copies-default", 1)
            + attribute(RANGE, "copies-supported", (1, 999))
            + attribute(MIME, "document-format-supported", "application/octet-stream", "application/pdf",
                        "application/postscript")
            + attribute(MIME, "document-format-default", "application/octet-stream")
            + attribute(KEYWORD, "job-creation-attributes-supported", "copies", "media")
            + attribute(ENUM, "operations-supported", 0x0002, 0x0004, 0x0005, 0x0006, 0x000B))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    jobs = 0

    def log_message(self, *args):
        pass

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().strip().split(b";")[0], 16)
                if size == 0:
                    while self.rfile.readline().strip():
                        pass
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length", 0)))

    def do_POST(self):
        operation, request_id, attributes, data = parse_request(self.read_body())
        with open(os.path.join(FOLDER, "requests.log"), "a") as log:
            log.write(json.dumps({"operation": OPERATIONS.get(operation, hex(operation)),
                                  "attributes": attributes}) + "\n")
        out = (struct.pack(">HHI", 0x0200, 0, request_id) + bytes([OPERATION])
               + attribute(CHARSET, "attributes-charset", "utf-8")
               + attribute(LANGUAGE, "attributes-natural-language", "en"))
        port = self.server.server_address[1]
        printer = attributes.get("printer-uri", [""])[0]
        if operation == 0x000B and printer and not printer.endswith("/printers/" + QUEUE):
            # client-error-not-found
            out = out[:2] + struct.pack(">H", 0x0406) + out[4:] + bytes([END])
            self.send_response(200)
            self.send_header("Content-Type", "application/ipp")
            self.send_header("Content-Length", str(len(out)))
            self.end_headers()
            self.wfile.write(out)
            return
        if operation in (0x000B, 0x4001, 0x4002):
            out += printer_attributes(port)
        elif operation in (0x0002, 0x0005):
            Handler.jobs += 1
            out += (bytes([JOB]) + attribute(INTEGER, "job-id", Handler.jobs)
                    + attribute(URI, "job-uri", "ipp://127.0.0.1:%d/jobs/%d" % (port, Handler.jobs))
                    + attribute(ENUM, "job-state", 3))
        if operation in (0x0002, 0x0006):
            with open(os.path.join(FOLDER, "job-%d.bin" % Handler.jobs), "wb") as document:
                document.write(data)
            if operation == 0x0006:
                out += bytes([JOB]) + attribute(INTEGER, "job-id", Handler.jobs) + attribute(ENUM, "job-state", 3)
        out += bytes([END])
        self.send_response(200)
        self.send_header("Content-Type", "application/ipp")
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], os.getpid(), flush=True)
server.serve_forever()
