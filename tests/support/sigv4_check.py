#!/usr/bin/python3
"""Checks the Signature V4 of one captured HTTP request with botocore's own signer.

Usage: sigv4_check.py REQUEST_FILE ACCESS_KEY SECRET_KEY REGION
Prints "ok" and exits 0 when botocore computes the same signature for the headers the
request names as signed; prints what differs and exits 1 otherwise.
"""
import sys

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials


def main():
    raw = open(sys.argv[1], "rb").read()
    head, _, body = raw.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    method, target, _ = lines[0].split(" ", 2)
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    auth = headers["authorization"]
    fields = dict(part.strip().split("=", 1) for part in auth.split(" ", 1)[1].split(","))
    signed = fields["SignedHeaders"].split(";")
    sent = {name: headers[name] for name in signed}
    request = AWSRequest(method=method, url="http://" + headers["host"] + target, data=body,
                         headers=sent)
    signer = S3SigV4Auth(Credentials(sys.argv[2], sys.argv[3]), "s3", sys.argv[4])
    request.context["timestamp"] = headers["x-amz-date"]
    canonical = signer.canonical_request(request)
    expected = signer.signature(signer.string_to_sign(request, canonical), request)
    if expected != fields["Signature"]:
        print("botocore: %s, request: %s\ncanonical request:\n%s" % (expected, fields["Signature"], canonical))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
