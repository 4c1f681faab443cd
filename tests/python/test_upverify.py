# SPDX-License-Identifier: ISC
"""The Python package on the built library: the shipped example, the command's
table of cases and the keyrings' table, signatures made by the signing tool,
what a verification gives, streaming in chunks and from several threads, the
inputs it takes and refuses, the library named by UPVERIFY_LIBRARY, the
version and the documentation. (Installing it with pip, as python/README.md
says, and its type annotations under mypy are the install test's.)

Run by CTest as: python3 test_upverify.py, with PYTHONPATH holding the
package's directory, UPVERIFY_LIBRARY the built libupverify.so,
UPVERIFY_EXAMPLES the examples directory and UPVERIFY_VECTORS the directory
of cli.json and keyrings.json."""
import base64
import copy
import json
import os
import pickle
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import types
import unittest

import upverify

EXAMPLES = os.environ["UPVERIFY_EXAMPLES"]
EXAMPLE_COMMENT = "timestamp:1767052800\tfile:update.bin\thashed"


def example(name):
    return os.path.join(EXAMPLES, name)


def content(path):
    with open(path, "rb") as f:
        return f.read()


def sign_with_minisign(work, data, comment):
    """A key argument and a signature file text for `data`, made by minisign in
    the directory `work`."""
    run = lambda *args: subprocess.run(args, cwd=work, check=True, capture_output=True).stdout
    run("minisign", "-G", "-W", "-p", "key.pub", "-s", "key.sec")
    with open(os.path.join(work, "update.bin"), "wb") as f:
        f.write(data)
    run("minisign", "-S", "-s", "key.sec", "-m", "update.bin", "-t", comment)
    return run("base64", "-w0", "key.pub"), run("base64", "-w0", "update.bin.minisig")


def key_id_of(key):
    """The key id of a key argument, bytes 2 to 9 of its key line, and the
    hexadecimal number minisign names it by in the untrusted comment of the
    key files it writes ("minisign public key 3A...")."""
    comment, line = base64.b64decode(key).decode().splitlines()[:2]
    return base64.b64decode(line)[2:10], comment.rsplit(" ", 1)[-1]


def vectors(name):
    """The cases of a table in tests/vectors."""
    with open(os.path.join(os.environ["UPVERIFY_VECTORS"], name), encoding="utf-8") as f:
        return json.load(f)["cases"]


def fed(key, signature, data, size):
    """A Verifier under `key` fed `data` in pieces of `size` bytes, in a with
    block: its verification has ended, and finish gives the verdict."""
    with upverify.Verifier(key, signature) as verifier:
        for at in range(0, len(data), size):
            verifier.update(data[at:at + size])
    return verifier


KEY = content(example("update.pub")).decode()
DATA = content(example("update.bin"))
SIGNATURE = content(example("update.bin.sig"))


class WholeInputs(unittest.TestCase):
    def test_valid_gives_the_trusted_comment_with_the_key_id(self):
        key_id = key_id_of(KEY)[0]
        for verified in (upverify.verify_files(KEY, example("update.bin"), example("update.bin.sig")),
                         upverify.verify_buffers(KEY.encode(), DATA, SIGNATURE.decode()),
                         upverify.verify_buffers(upverify.Keyring([KEY]), DATA, SIGNATURE)):
            self.assertIsInstance(verified, upverify.Verified)
            self.assertIsInstance(verified, str)
            self.assertEqual(verified, EXAMPLE_COMMENT)
            self.assertEqual(verified.key_id, key_id)
            # A copy or a pickled one keeps the key id.
            for again in (copy.copy(verified), pickle.loads(pickle.dumps(verified))):
                self.assertEqual((again, again.key_id), (EXAMPLE_COMMENT, key_id))
        self.assertEqual(repr(verified), f"Verified({EXAMPLE_COMMENT!r}, key_id={key_id!r})")

    def test_inputs_are_taken_exactly_or_refused(self):
        # Exactly the bytes given reach the library; what a command line
        # cannot hold (a zero byte in the key or a path) is refused rather
        # than cut short, and what is no text or bytes is a TypeError.
        data, signature = example("update.bin"), example("update.bin.sig")
        cases = [
            (lambda: upverify.verify_files(KEY, data + "\0.evil", signature), ValueError, "embedded null byte"),
            (lambda: upverify.verify_files(KEY, data, signature + "\0"), ValueError, "embedded null byte"),
            (lambda: upverify.verify_files(KEY + "\0junk", data, signature), ValueError, "embedded null byte"),
            (lambda: upverify.verify_buffers(KEY + "\0junk", DATA, SIGNATURE), ValueError, "embedded null byte"),
            (lambda: upverify.Verifier(KEY.encode() + b"\0", SIGNATURE), ValueError, "embedded null byte"),
            (lambda: upverify.verify_buffers(KEY, 5, SIGNATURE), TypeError,
             "data must be a bytes-like object, not int"),
            (lambda: upverify.verify_buffers(KEY, "text", SIGNATURE), TypeError,
             "data must be a bytes-like object, not str"),
            (lambda: upverify.verify_buffers(5, DATA, SIGNATURE), TypeError,
             "key must be str, a bytes-like object or a Keyring, not int"),
            (lambda: upverify.Keyring([KEY, 5]), TypeError, "key must be str or a bytes-like object, not int"),
            (lambda: upverify.verify_buffers(KEY, DATA, None), TypeError,
             "signature must be str or a bytes-like object, not NoneType"),
            (lambda: upverify.Verifier(KEY, SIGNATURE).update("text"), TypeError,
             "chunk must be a bytes-like object, not str"),
            # A lone surrogate stands for a byte that was not UTF-8: that byte.
            (lambda: upverify.verify_buffers("\udcff" + KEY, DATA, SIGNATURE), upverify.BadInput,
             "InvalidByte(0, 255)"),
            (lambda: upverify.verify_buffers(KEY, DATA, SIGNATURE.decode() + "\udcff"), upverify.BadInput,
             'Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" }'),
        ]
        for number, (call, exception, text) in enumerate(cases):
            with self.subTest(case=number, text=text):
                with self.assertRaises(exception) as raised:
                    call()
                self.assertIn(text, str(raised.exception))
        # Bytes-like objects of every kind are their bytes.
        for kind in (bytes, bytearray, memoryview):
            with self.subTest(kind=kind.__name__):
                self.assertEqual(upverify.verify_buffers(kind(KEY.encode()), kind(DATA), kind(SIGNATURE)),
                                 EXAMPLE_COMMENT)


# The class of each failure, as the tables name it, and what raises it.
FAILURE_CLASSES = {"refused": upverify.Refused, "bad_input": upverify.BadInput, "unavailable": upverify.Unavailable}


def failure_of(test, failure):
    """A VerificationError as the tables state one: its text, kind, class
    and key_index, once `test` has checked that it is raised as its class's
    own exception and says whether the data could be checked."""
    test.assertIs(type(failure), FAILURE_CLASSES[failure.failure_class])
    test.assertEqual(failure.could_not_check, failure.failure_class == "unavailable")
    return str(failure), failure.kind, failure.failure_class, failure.key_index


class CommandTable(unittest.TestCase):
    """Every case of tests/vectors/cli.json with three arguments: verify_files
    gives the command's verdict, the failure's text and its class, and where
    both paths name regular files their content gives it through
    verify_buffers and the Verifier, whole and a byte at a time."""

    def test_every_case_gives_the_commands_verdict(self):
        cases = [c for c in vectors("cli.json") if len(c["arguments"]) == 3]
        self.assertGreater(len(cases), 50)
        for case in cases:
            with self.subTest(case=case["id"]), tempfile.TemporaryDirectory() as work:
                key, data_path, signature_path = self.prepare(case, work)
                # Windows' line where it differs from the others'.
                line = case.get("windows", case) if os.name == "nt" else case
                expected = (line["stderr"][len("Error: "):-1], line["class"]) if case["exit_status"] else None
                self.assertEqual("class" in case, bool(case["exit_status"]))
                # The case's key alone, and as a keyring of one key (when it
                # makes one: a key's own failures come when it is made, those
                # of what the key argument holds, of the key argument 0).
                try:
                    keys = [key, upverify.Keyring([key])]
                except upverify.VerificationError as failure:
                    self.assertEqual((type(failure), failure.key_index), (upverify.BadInput, 0))
                    keys = [key]
                for given in keys:
                    self.assertEqual(self.verdict(lambda: upverify.verify_files(given, data_path, signature_path)),
                                     expected)
                    if not (os.path.isfile(data_path) and os.path.isfile(signature_path)):
                        continue
                    data, signature = content(data_path), content(signature_path)
                    self.assertEqual(self.verdict(lambda: upverify.verify_buffers(given, data, signature)), expected)
                    for size in (len(data) or 1, 1):
                        self.assertEqual(self.verdict(lambda: fed(given, signature, data, size).finish()), expected)

    @staticmethod
    def prepare(case, work):
        """Makes the case's files in `work`; its three arguments, as bytes."""
        for name, file in case["files"].items():
            path = os.path.join(work, name)
            if "directory" in file:
                os.mkdir(path)
            else:
                with open(path, "wb") as f:
                    f.write(file["text"].encode() if "text" in file else base64.b64decode(file["base64"]))
        return [a.replace("{dir}", work).encode() if isinstance(a, str) else base64.b64decode(a["base64"])
                for a in case["arguments"]]

    def verdict(self, call):
        """None when the call gives a trusted comment, else the failure's text
        and class, raised as the class's own exception, of no one key
        argument."""
        try:
            call()
            return None
        except upverify.VerificationError as failure:
            text, _, failure_class, key_index = failure_of(self, failure)
            self.assertIsNone(key_index)
            return text, failure_class


class KeyringTable(unittest.TestCase):
    """Every case of tests/vectors/keyrings.json: a Keyring of the case's key
    arguments is made, or refused with the case's failure (its class, kind
    and key_index); one that is made gives the case's verdict through
    verify_buffers and the Verifier, whole and a byte at a time."""

    def test_every_case_gives_its_outcome(self):
        for case in vectors("keyrings.json"):
            with self.subTest(case=case["id"]):
                data, signature = self.bytes_of(case["data"]), self.bytes_of(case["signature"])
                made = case["keyring"]
                try:
                    keyring = upverify.Keyring(case["keys"])
                except upverify.VerificationError as failure:
                    self.assertEqual(failure_of(self, failure),
                                     (made.get("failure"), made.get("kind"), made.get("class"), made.get("key_index")))
                    continue
                self.assertIn("size", made)
                verdict = case["verdict"]
                expected = ((verdict["trusted_comment"], bytes.fromhex(verdict["key_id"])) if "key_id" in verdict
                            else (verdict["failure"], verdict["kind"], verdict["class"], None))
                for call in (lambda: upverify.verify_buffers(keyring, data, signature),
                             lambda: fed(keyring, signature, data, len(data) or 1).finish(),
                             lambda: fed(keyring, signature, data, 1).finish()):
                    self.assertEqual(self.verdict(call), expected)

    @staticmethod
    def bytes_of(value):
        """The bytes of {"text": S} or {"base64": B}."""
        (form, text), = value.items()
        return text.encode() if form == "text" else base64.b64decode(text, validate=True)

    def verdict(self, call):
        """The trusted comment and key id the call gives, or its failure as
        the table states one."""
        try:
            verified = call()
            self.assertIsInstance(verified, upverify.Verified)
            return str(verified), verified.key_id
        except upverify.VerificationError as failure:
            return failure_of(self, failure)


class Rotation(unittest.TestCase):
    @unittest.skipUnless(shutil.which("minisign"), "minisign is not installed")
    def test_a_keyring_gives_the_key_id_minisign_named(self):
        # Each signature verifies under its own key, whose id the Verified
        # carries: the id minisign gave the key.
        data = b"update 2.0"
        with tempfile.TemporaryDirectory() as old_work, tempfile.TemporaryDirectory() as new_work:
            old_key, old_signature = sign_with_minisign(old_work, data, "signed by the old key")
            new_key, new_signature = sign_with_minisign(new_work, data, "signed by the new key")
        keyring = upverify.Keyring([old_key, new_key])
        (old_id, old_hex), (new_id, new_hex) = key_id_of(old_key), key_id_of(new_key)
        self.assertNotEqual(old_id, new_id)
        for signature, comment, key_id, hex_id in ((old_signature, "signed by the old key", old_id, old_hex),
                                                   (new_signature, "signed by the new key", new_id, new_hex)):
            self.assertEqual(int.from_bytes(key_id, "little"), int(hex_id, 16))
            verified = upverify.verify_buffers(keyring, data, signature)
            self.assertEqual((verified, verified.key_id), (comment, key_id))

    def test_what_the_table_does_not_hold(self):
        # A file under a keyring that the system does not give, and one key
        # where a list of them is due.
        with self.assertRaises(upverify.Unavailable) as raised:
            upverify.verify_files(upverify.Keyring([KEY]), "/no/such/file", os.devnull)
        self.assertEqual((raised.exception.kind, raised.exception.key_index), ("NotFound", None))
        with self.assertRaises(TypeError):
            upverify.Keyring(KEY)  # one key, not a list of them


class Streaming(unittest.TestCase):
    def test_chunks_of_any_size_give_the_same_verdict(self):
        for chunk in (1, 7, len(DATA)):
            with self.subTest(chunk=chunk):
                self.assertEqual(fed(KEY, SIGNATURE, DATA, chunk).finish(), EXAMPLE_COMMENT)
        verifier = upverify.Verifier(KEY, SIGNATURE)
        verifier.update(memoryview(DATA))
        self.assertFalse(verifier.failed)
        self.assertEqual(verifier.finish(), EXAMPLE_COMMENT)
        # The verdict is given once; the finished verifier takes nothing more.
        for late in (verifier.finish, lambda: verifier.update(DATA)):
            with self.assertRaises(ValueError):
                late()
        # A with block ends the verification; finish after it gives the verdict.
        verifier = fed(KEY, SIGNATURE, DATA, 7)
        with self.assertRaises(ValueError):
            verifier.update(DATA)
        self.assertEqual(verifier.finish(), EXAMPLE_COMMENT)

    def test_a_bad_key_fails_before_any_data(self):
        verifier = upverify.Verifier("!", SIGNATURE)
        self.assertTrue(verifier.failed)
        verifier.update(DATA)
        with self.assertRaises(upverify.BadInput) as raised:
            verifier.finish()
        self.assertEqual(str(raised.exception), "InvalidByte(0, 33)")

    def test_tampered_data_fails_at_the_end(self):
        verifier = fed(KEY, SIGNATURE, DATA[:-1], 5)
        with self.assertRaises(upverify.Refused) as raised:
            verifier.finish()
        self.assertEqual(str(raised.exception), "InvalidSignature")


class Threads(unittest.TestCase):
    # ctypes lets other threads run while the library works, so calls on one
    # Verifier from several threads must take turns inside the package.
    CHUNK = b"\0" * (8 << 20)

    @unittest.skipUnless(shutil.which("minisign"), "minisign is not installed")
    def test_updates_from_two_threads_take_turns(self):
        # Identical chunks: whatever their order, the data is the same.
        rounds = 16
        with tempfile.TemporaryDirectory() as work:
            key, signature = sign_with_minisign(work, self.CHUNK * (2 * rounds), "two threads")
        verifier = upverify.Verifier(key, signature)
        feed = lambda: [verifier.update(self.CHUNK) for _ in range(rounds)]
        threads = [threading.Thread(target=feed) for _ in range(2)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(verifier.finish(), "two threads")

    def test_finish_from_another_thread_ends_an_update_in_progress(self):
        # The thread feeds one update after another, as a download does;
        # finish waits for the update under way, and at most one more starts
        # before it has said that it waits: it does not wait for the feeding
        # to stop by itself, which it never would. Whether a finish that
        # waited for the lock alone got it soon varied from run to run, so
        # the cancel is tried ten times.
        for attempt in range(10):
            with self.subTest(attempt=attempt):
                verifier = upverify.Verifier(KEY, SIGNATURE)
                stopped = []
                finishing = threading.Event()
                after_finish = [0]

                def download():
                    try:
                        while True:
                            verifier.update(self.CHUNK)
                            if finishing.is_set():
                                after_finish[0] += 1
                    except ValueError as error:
                        stopped.append(error)

                thread = threading.Thread(target=download)
                thread.start()
                time.sleep(0.05)
                finishing.set()
                with self.assertRaises(upverify.Refused) as raised:
                    verifier.finish()  # a cancel: the data so far is not what was signed
                thread.join()
                self.assertEqual(str(raised.exception), "InvalidSignature")
                self.assertEqual(len(stopped), 1)
                self.assertLessEqual(after_finish[0], 2)


class SigningTool(unittest.TestCase):
    @unittest.skipUnless(shutil.which("minisign"), "minisign is not installed")
    def test_a_signature_made_by_minisign(self):
        with tempfile.TemporaryDirectory() as work:
            data = os.urandom(50000)
            key, signature = sign_with_minisign(work, data, "version:1042 \u00e9t\u00e9")
            self.assertEqual(upverify.verify_buffers(key, data, signature), "version:1042 \u00e9t\u00e9")


class Library(unittest.TestCase):
    def test_the_library_named_by_UPVERIFY_LIBRARY_is_used(self):
        probe = "import upverify; print(upverify.library_version())"
        found = subprocess.run([sys.executable, "-c", probe], capture_output=True, text=True, env=dict(os.environ))
        self.assertEqual(found.returncode, 0, found.stderr)
        self.assertEqual(found.stdout.strip(), upverify.library_version())
        missing = subprocess.run([sys.executable, "-c", probe], capture_output=True, text=True,
                                 env=dict(os.environ, UPVERIFY_LIBRARY="/no/such/libupverify.so.0"))
        self.assertNotEqual(missing.returncode, 0)
        for said in ("ImportError", "/no/such/libupverify.so.0", "apt-get install libupverify0", "UPVERIFY_LIBRARY"):
            self.assertIn(said, missing.stderr)

    def test_the_package_version_is_the_librarys(self):
        self.assertEqual(upverify.__version__, upverify.library_version())


class Documentation(unittest.TestCase):
    def test_every_public_name_says_what_it_does(self):
        # What help() shows: each class, function, method and property of the
        # package, the constructors included, has its own docstring.
        names = [name for name in upverify.__all__ if name != "__version__"]
        self.assertTrue(upverify.__doc__)
        for name in names:
            value = getattr(upverify, name)
            members = [(name, value)]
            if isinstance(value, type):
                members += [(f"{name}.{member}", defined) for member, defined in vars(value).items()
                            if isinstance(defined, (types.FunctionType, staticmethod, property))
                            and (member in ("__init__", "__new__") or not member.startswith("_"))]
            for qualified, member in members:
                with self.subTest(name=qualified):
                    self.assertTrue(getattr(member, "__doc__", None), f"{qualified} has no docstring")


if __name__ == "__main__":
    # A test skipped here (no minisign) makes the run exit with 77,
    # which CTest reads as Skipped, once all the others have passed.
    result = unittest.main(exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(77 if result.skipped else 0)
