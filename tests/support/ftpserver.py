"""An FTP server on loopback addresses for the tests: one pyftpdlib process,
one listener per recorder address, all on one port. Prints the port once the
listeners are up, then serves until it is terminated.

Arguments: ADDR=ROOT ... [--user U] [--password P] [--throttle BYTES_PER_S]
           [--drop NAME --drop-after BYTES] [--stall-after BYTES] [--no-list]
--drop closes the data and the control connection after BYTES of a download
of NAME; --stall-after stops sending a download after BYTES and keeps the
connections open; --no-list and --no-nlst answer LIST and NLST with an error.
"""
import argparse
import os
import socket
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.ioloop import IOLoop
from pyftpdlib.servers import FTPServer

ap = argparse.ArgumentParser()
ap.add_argument("sites", nargs="+")
ap.add_argument("--user", default="rec")
ap.add_argument("--password", default="pw")
ap.add_argument("--throttle", type=int, default=0)
ap.add_argument("--drop", action="append", default=[])
ap.add_argument("--drop-after", type=int, default=0)
ap.add_argument("--stall-after", type=int, default=-1)
ap.add_argument("--no-list", action="store_true")
ap.add_argument("--no-nlst", action="store_true")
ap.add_argument("--port", type=int, default=0)
args = ap.parse_args()

base = ThrottledDTPHandler if args.throttle else DTPHandler


class Dtp(base):
    read_limit = args.throttle or 0
    write_limit = args.throttle or 0

    def use_sendfile(self):
        # Every block goes through send(), where a drop can cut it.
        return False

    def send(self, data):
        f = getattr(self, "file_obj", None)
        if args.stall_after >= 0 and f is not None:
            room = args.stall_after - self.tot_bytes_sent
            if room <= 0:
                # Taken off the loop as the throttle does, never put back: the
                # connections stay open and nothing more is sent.
                self.del_channel()
                return 0
            data = data[:room]
        if args.drop and f is not None and os.path.basename(f.name) in args.drop:
            room = args.drop_after - self.tot_bytes_sent
            if len(data) >= room:
                n = super().send(data[:room]) if room > 0 else 0
                cmd = self.cmd_channel
                self.close()
                cmd.close()
                return n
        return super().send(data)


port = args.port
if not port:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()

ioloop = IOLoop()
servers = []
for site in args.sites:
    addr, root = site.split("=", 1)
    auth = DummyAuthorizer()
    auth.add_user(args.user, args.password, root, perm="elradfmw")

    class Handler(FTPHandler):
        authorizer = auth
        dtp_handler = Dtp
        use_gmt_times = False
        banner = "recorder ready"

        def ftp_LIST(self, path):
            if args.no_list:
                self.respond("550 LIST not available.")
                return
            return super().ftp_LIST(path)

        def ftp_NLST(self, path):
            if args.no_nlst:
                self.respond("550 NLST not available.")
                return
            return super().ftp_NLST(path)

    Handler.log_prefix = addr
    servers.append(FTPServer((addr, port), Handler, ioloop=ioloop))

print(port, flush=True)
# pyftpdlib logs every command to stderr; keep the tests' output quiet.
import logging
logging.getLogger("pyftpdlib").setLevel(logging.WARNING)
try:
    ioloop.loop()
except KeyboardInterrupt:
    pass
