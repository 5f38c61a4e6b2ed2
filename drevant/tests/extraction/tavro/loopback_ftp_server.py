#!/usr/bin/env python3
"""A loopback FTP server for the TAVRO upload tests (python3-pyftpdlib).

Usage: loopback_ftp_server.py HOME PORT_FILE LOG_FILE USER PASSWORD MODE

Listens on 127.0.0.1 at a free port, writes that port to PORT_FILE once it
accepts connections, and serves HOME to USER/PASSWORD. Every command and
every failed login goes to LOG_FILE. MODE:
  ok      uploads are stored;
  refuse  uploads are refused (no write permission);
  drop    the server goes away as soon as an upload's data connection
          has data or ends, dropping both connections without a reply.
Runs until killed.
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


class DroppingDTPHandler(DTPHandler):
    def handle_read(self):
        self.vanish()

    # A small upload may arrive and end before the loop reads it.
    def handle_close(self):
        self.vanish()

    def vanish(self):
        if self.receive:
            logging.shutdown()
            os._exit(0)
        super().handle_close()


def main():
    home, port_file, log_file, user, password, mode = sys.argv[1:7]
    logging.basicConfig(filename=log_file, level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elr" if mode == "refuse" else "elradfmw")

    class Handler(FTPHandler):
        def on_login_failed(self, username, password):
            with open(log_file, "a") as log:
                log.write("login failed for %s\n" % username)

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0.05
    if mode == "drop":
        Handler.dtp_handler = DroppingDTPHandler
    server = FTPServer(("127.0.0.1", 0), Handler)
    with open(port_file + ".tmp", "w") as out:
        out.write(str(server.address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
