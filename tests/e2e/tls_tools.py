"""TLS peers nobody here wrote (openssl s_client and s_server, ncat --ssl, mosquitto), run as
pipes like the harness's socat, and a test CA made with the openssl tool for each test."""

import os
import subprocess

import harness


class Tool(harness.Peer):
    """A command-line peer run as the harness runs socat: bytes given to send() go to its
    standard input, what it prints collects in `received`; its standard error goes to its log in
    the artefacts folder."""

    def __init__(self, session, argv, name):
        super().__init__(session, " ".join(argv), name, argv)
        session.peers.append(self)

    def wait_output(self, text, timeout=10):
        """Waits until what it printed holds the bytes; returns all it printed."""
        return self._wait(lambda: text in self.received, timeout, repr(text))

    def wait_log(self, text, timeout=10):
        harness.wait_until(lambda: text in self._log(), timeout, f'"{text}" in the log of {self.name}')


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
