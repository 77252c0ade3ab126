#!/usr/bin/env python3
"""Hostile peers of a first instance's hand-over socket, for the framework tests.

instance_flood.py SOCKET [--half N] [--idle N] [--hold SECONDS]

--half N opens N connections, each sending the header of a 4 MiB parameter
frame and then one byte less than the body; --idle N then opens N connections
that send nothing. Every connection stays open (as far as the first instance
lets it). After --hold seconds the script prints "held" and keeps the
connections until its standard input ends.
Printed first: "opened idle=<connected> half=<sent in full>".
"""

import argparse
import resource
import socket
import struct
import sys
import time

PARAMS_ID = 380329
MAX_FRAME = 4 * 1024 * 1024


def connect(path):
    """A connected socket, or None. A full listen queue is waited out for a
    second: the peers come faster than the first instance accepts them."""
    deadline = time.monotonic() + 1.0
    while True:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.connect(path)
            return s
        except BlockingIOError:
            s.close()
            if time.monotonic() > deadline:
                return None
            time.sleep(0.001)
        except OSError:
            s.close()
            return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("socket")
    parser.add_argument("--half", type=int, default=0)
    parser.add_argument("--idle", type=int, default=0)
    parser.add_argument("--hold", type=float, default=0.0)
    args = parser.parse_args()

    # Enough descriptors of our own to outnumber the first instance's.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard == resource.RLIM_INFINITY or hard > soft:
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    kept = []
    half_sent = 0
    body = b"x" * (MAX_FRAME - 1)
    for _ in range(args.half):
        s = connect(args.socket)
        if s is None:
            continue
        kept.append(s)
        try:
            s.settimeout(2.0)
            s.sendall(struct.pack("<II", PARAMS_ID, MAX_FRAME) + body)
            half_sent += 1
        except OSError:
            pass
    idle = 0
    for _ in range(args.idle):
        s = connect(args.socket)
        if s is None:
            continue
        kept.append(s)
        idle += 1
    print(f"opened idle={idle} half={half_sent}", flush=True)
    time.sleep(args.hold)
    print("held", flush=True)
    sys.stdin.read()
    for s in kept:
        s.close()


if __name__ == "__main__":
    main()
