"""Two ways to build a program and run it on the simulator. Both give run-c's status and output."""

import os
import pathlib
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
BIN = pathlib.Path(os.environ.get("KAVRIN_BIN", ROOT / "build" / "bin")).resolve()


class RunC:
    """Through scripts/run-c, as a user would. It runs in a directory of its own, where -k and -s leave
    their assembly files: the caller's stays as it was, and workers never write one file."""

    def __enter__(self):
        self.directory = tempfile.TemporaryDirectory()
        self.file = pathlib.Path(self.directory.name, "program.c")
        return self

    def __exit__(self, *_):
        self.directory.cleanup()

    def run(self, source, options):
        self.file.write_text(source)
        result = subprocess.run(["timeout", "120", ROOT / "scripts" / "run-c", *options, self.file],
                                cwd=self.directory.name, capture_output=True, text=True, errors="replace",
                                check=False)
        return result.returncode, result.stdout.strip()


class InProcess(RunC):
    """Through one long-lived run-chain, which spares some twenty process starts a run."""

    chain = None

    def __exit__(self, *_):
        if self.chain:
            self.chain.communicate()
        super().__exit__()

    def run(self, source, options):
        self.file.write_text(source)
        self.chain = self.chain or subprocess.Popen(
            [BIN / "run-chain"], cwd=self.directory.name, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, text=True, errors="replace")
        print(*options, self.file.name, file=self.chain.stdin, flush=True)
        output = ""
        for line in self.chain.stdout:
            if line.startswith("status "):
                return int(line.split()[1]), output.strip()
            output += line
        status, self.chain = self.chain.wait(), None
        return -1, f"crashed or hung (status {status}) {output}"
