"""TLS peers nobody here wrote (openssl s_client and s_server, ncat --ssl, mosquitto), run as
pipes like the harness's socat, and a test CA made with the openssl tool for each test."""

import os
import select
import subprocess
import time

import harness


class Tool:
    """A command-line peer: bytes given to send() go to its standard input, what it prints
    collects in `output`; its standard error goes to its log in the artefacts folder."""

    def __init__(self, session, argv, name):
        self.name = name
        self.output = b""
        self.log_path = os.path.join(session.artifacts, f"{name}.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=log)
        session.peers.append(self)

    def log(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def send(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def _read(self, timeout):
        stream = self.process.stdout
        if not select.select([stream], [], [], max(timeout, 0))[0]:
            return True
        chunk = os.read(stream.fileno(), 65536)
        self.output += chunk
        return bool(chunk)

    def wait_output(self, text, timeout=10):
        """Waits until what it printed holds the bytes; returns all it printed."""
        deadline = time.monotonic() + timeout
        while text not in self.output:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"{self.name} printed {self.output!r}; expected {text!r}")
            if not self._read(left):
                raise AssertionError(f"{self.name} ended after printing {self.output!r}: {self.log()}")
        return self.output

    def wait_log(self, text, timeout=10):
        harness.wait_until(lambda: text in self.log(), timeout, f'"{text}" in the log of {self.name}')

    def close(self, timeout=10):
        if self.process.poll() is None:
            try:
                self.process.stdin.close()
            except BrokenPipeError:
                pass
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.terminate()
                self.process.wait(5)
        if self.process.stdout and not self.process.stdout.closed:
            self.process.stdout.close()
        return self.process.returncode

    def report(self):
        print(f"--- {self.name}, printed {self.output!r}, log:\n{self.log()[-2000:]}")


def wait_port(port, timeout=10):
    """Waits until something listens on 127.0.0.1:port (a tool that does not say when)."""
    import socket

    def listening():
        with socket.socket() as probe:
            return probe.connect_ex(("127.0.0.1", port)) == 0

    harness.wait_until(listening, timeout, f"a listener on port {port}")


class TestCa:
    """A CA made for the test with the openssl tool, and certificates it signs: PEM files in a
    folder of the artefacts."""

    def __init__(self, session):
        self.folder = os.path.join(session.artifacts, "ca")
        os.makedirs(self.folder, exist_ok=True)
        self.certificate = os.path.join(self.folder, "ca.pem")
        self.key = os.path.join(self.folder, "ca-key.pem")
        self._openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                      "-subj", "/CN=Test CA", "-days", "2", "-keyout", self.key, "-out", self.certificate)

    def _openssl(self, *arguments):
        subprocess.run(["openssl", *arguments], check=True, capture_output=True, timeout=30)

    def issue(self, name, alt_names, self_signed=False):
        """(certificate, key) for CN=name with the subjectAltName given."""
        certificate = os.path.join(self.folder, f"{name}.pem")
        key = os.path.join(self.folder, f"{name}-key.pem")
        if self_signed:
            self._openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                          "-subj", f"/CN={name}", "-days", "2", "-addext", f"subjectAltName={alt_names}",
                          "-keyout", key, "-out", certificate)
            return certificate, key
        request = os.path.join(self.folder, f"{name}.csr")
        extensions = os.path.join(self.folder, f"{name}.ext")
        with open(extensions, "w") as out:
            out.write(f"subjectAltName={alt_names}\nbasicConstraints=critical,CA:FALSE\n")
        self._openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                      "-subj", f"/CN={name}", "-keyout", key, "-out", request)
        self._openssl("x509", "-req", "-in", request, "-CA", self.certificate, "-CAkey", self.key,
                      "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out", certificate)
        return certificate, key


def wait_row_starting(app, control, prefix, timeout=10):
    """Waits until one of a list's first rows reads, after its time stamp, something that starts
    with prefix; returns that row without its stamp."""
    def found():
        for row in map(harness.unstamped, app.rows(control, 10)):
            if row.startswith(prefix):
                return row
        return None

    return harness.wait_until(found, timeout, f'a row starting "{prefix}" in "{control}"')
