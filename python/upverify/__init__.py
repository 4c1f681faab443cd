# SPDX-License-Identifier: ISC
"""Verify signed update files with upverify, from Python.

Only prehashed Minisign signatures (Ed25519 over the BLAKE2b-512 digest of the
file) pass, and only when the global signature over the trusted comment holds
as well. Each function gives what the verification vouches for, a Verified:
the trusted comment, as the str it is, with the key_id of the key that
verified; or it raises VerificationError, whose message is the failure
exactly as the command `upverify` prints it after "Error: ", as one of its
subclasses by the failure's class: Refused (the signature does not hold),
BadInput (what an input holds is wrong) or Unavailable (the data could not
be checked at all).

    import upverify
    comment = upverify.verify_files(key, "update.bin", "update.bin.sig")

    keyring = upverify.Keyring([old_key, new_key])      # keys being rotated
    comment = upverify.verify_files(keyring, "update.bin", "update.bin.sig")
    comment.key_id                                      # which of them it was

    with upverify.Verifier(key, signature_file_text) as verifier:
        for chunk in download:
            verifier.update(chunk)
    comment = verifier.finish()

`key` is the key argument, the Base64 encoding of a Minisign public key text;
a signature is the content of a signature file, the Base64 encoding of a
Minisign signature text. Both may be str (encoded as UTF-8; a lone surrogate,
as Python decodes a command-line byte that is not UTF-8, stands for that
byte) or any bytes-like object; data is bytes-like; paths are str, bytes or
os.PathLike. Anything else is a TypeError. A key or a path cannot hold a zero
byte, as no command-line argument can: ValueError, as open() gives.

The library is libupverify.so.0 (upverify.dll on Windows), found by the
usual rules of the system's loader, or the path in the environment variable
UPVERIFY_LIBRARY. It is used through ctypes: there is nothing to compile. On
Windows a path's bytes are its name in UTF-8 with lone surrogates kept
(os.fsencode), which is how the library takes them.
"""
from __future__ import annotations

import ctypes
import os
import threading
import typing

if typing.TYPE_CHECKING:
    from _typeshed import ReadableBuffer, StrOrBytesPath

__all__ = ["BadInput", "Keyring", "Refused", "Unavailable", "VerificationError", "Verified", "Verifier",
           "verify_buffers", "verify_files", "library_version", "__version__"]

# The package's version, which is the library's it is made for (the build
# backend reads it from here).
__version__ = "0.1.0"


class VerificationError(Exception):
    """The data is not what the key signed, or it could not be checked; the
    message is the failure as the command prints it after "Error: ". It is
    raised as one of its three subclasses, one for each class of failure,
    which says what to do about it: Refused, BadInput, Unavailable.

    failure_class: the class, "refused", "bad_input" or "unavailable".
    kind: the failure's kind as its line names it ("InvalidSignature",
    "UnexpectedKeyId", "InvalidByte", "Utf8DecodeError", the class of a file
    error such as "NotFound", or "Message" for a fixed text such as "missing
    file").
    key_index: for a Keyring that could not be made, the index (from 0) of
    the key argument that failed; None when no one key argument failed, as
    for every failure of a verification.
    could_not_check: True for the class "unavailable": the data could not be
    checked at all."""

    failure_class: typing.ClassVar[typing.Literal["refused", "bad_input", "unavailable"]]
    kind: str
    key_index: int | None

    def __init__(self, message: str, kind: str = "Message", *, key_index: int | None = None) -> None:
        """The failure of the text `message`, of `kind`; the package makes
        them from the library's results."""
        super().__init__(message)
        self.kind = kind
        self.key_index = key_index

    @property
    def could_not_check(self) -> bool:
        """Whether the data could not be checked at all (the class
        "unavailable"), rather than checked and refused or given wrong."""
        return self.failure_class == "unavailable"


class Refused(VerificationError):
    """The signature was checked and does not hold for this data and key
    (InvalidSignature, UnexpectedKeyId, UnexpectedAlgorithm): stop, and find
    out why."""

    failure_class = "refused"


class BadInput(VerificationError):
    """An input was there, but what it holds is wrong: its Base64, its UTF-8,
    the key text or the signature text (a key file's path given as the key,
    a signature file that holds no signature): fix the inputs."""

    failure_class = "bad_input"


class Unavailable(VerificationError):
    """The data could not be checked at all: an input missing, a file the
    operating system would not give, memory that ran out: retry, or fix the
    environment."""

    failure_class = "unavailable"


# The library's classes of failure (UPVERIFY_CLASS_REFUSED, _BAD_INPUT,
# _UNAVAILABLE), each raised as its own subclass.
_FAILURE_CLASSES: dict[int, type[VerificationError]] = {1: Refused, 2: BadInput, 3: Unavailable}


class Verified(str):
    """What a passing verification vouches for: the trusted comment, the
    signed third line of the signature text after its "trusted comment: "
    prefix, as the str it is (compare the version or timestamp it carries
    with the one expected before installing); and key_id, the 8 bytes of the
    id of the key that made both signatures: the key argument's, or under a
    Keyring, the one of its keys that verified. The bytes are in the order
    the key holds them; minisign names a key by them as a little-endian
    number in hexadecimal (f"{int.from_bytes(key_id, 'little'):X}").

    It is a str in every way; what str's methods make of it is a plain str."""

    _key_id: bytes

    def __new__(cls, comment: str, key_id: bytes) -> Verified:
        """The trusted comment `comment` verified by the key of the id
        `key_id`; the package makes them from the library's results."""
        verified = super().__new__(cls, comment)
        verified._key_id = bytes(key_id)
        return verified

    @property
    def key_id(self) -> bytes:
        """The 8 bytes of the id of the key that verified."""
        return self._key_id

    def __getnewargs__(self) -> tuple[str, bytes]:  # type: ignore[override]
        # For copy and pickle, which would otherwise make it from the str alone.
        return str(self), self._key_id

    def __repr__(self) -> str:
        return f"Verified({str.__repr__(self)}, key_id={self._key_id!r})"


# The library's file name on this system.
_LIBRARY = "upverify.dll" if os.name == "nt" else "libupverify.so.0"


def _load() -> ctypes.CDLL:
    name = os.environ.get("UPVERIFY_LIBRARY") or _LIBRARY
    try:
        library = ctypes.CDLL(name)
    except OSError as error:
        where = ("put it beside the program or on the PATH" if os.name == "nt" else
                 "install it (Debian: apt-get install libupverify0, from the upverify packages)")
        raise ImportError(f"upverify needs the library {_LIBRARY}, and {name} cannot be loaded ({error}): "
                          f"{where}, or set UPVERIFY_LIBRARY to the path of {_LIBRARY}") from error
    result, stream, keyring = ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p
    signatures = {
        "upverify_verify_files": (result, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p]),
        "upverify_verify_buffers": (result, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                                             ctypes.c_size_t]),
        "upverify_result_ok": (ctypes.c_int, [result]),
        "upverify_result_failure": (ctypes.c_char_p, [result]),
        "upverify_result_trusted_comment": (ctypes.c_void_p, [result, ctypes.POINTER(ctypes.c_size_t)]),
        "upverify_result_key_id": (ctypes.c_void_p, [result]),
        "upverify_result_kind": (ctypes.c_char_p, [result]),
        "upverify_result_class": (ctypes.c_int, [result]),
        "upverify_result_free": (None, [result]),
        "upverify_stream_start": (stream, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t]),
        "upverify_stream_update": (None, [stream, ctypes.c_char_p, ctypes.c_size_t]),
        "upverify_stream_failed": (ctypes.c_int, [stream]),
        "upverify_stream_finish": (result, [stream]),
        "upverify_keyring_new": (keyring, [ctypes.POINTER(ctypes.c_char_p), ctypes.c_size_t]),
        "upverify_keyring_failure": (ctypes.c_char_p, [keyring]),
        "upverify_keyring_failed_key": (ctypes.c_ssize_t, [keyring]),
        "upverify_keyring_free": (None, [keyring]),
        "upverify_keyring_verify_files": (result, [keyring, ctypes.c_char_p, ctypes.c_char_p]),
        "upverify_keyring_verify_buffers": (result, [keyring, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                                                     ctypes.c_size_t]),
        "upverify_keyring_stream_start": (stream, [keyring, ctypes.c_char_p, ctypes.c_size_t]),
        "upverify_version": (ctypes.c_char_p, []),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(library, name)
        function.restype, function.argtypes = restype, argtypes
    return library


_lib = _load()


def _bytes(value: ReadableBuffer, what: str) -> bytes:
    """A bytes-like object as bytes: exactly its bytes, without a copy for
    bytes itself. Anything else (a str, which has no one encoding as data; an
    int, which bytes() would take as a count of zero bytes; None; a list) is
    a TypeError."""
    if isinstance(value, bytes):
        return value
    try:
        with memoryview(value) as view:
            return view.tobytes()
    except TypeError:
        raise TypeError(f"{what} must be a bytes-like object, not {type(value).__name__}") from None


def _text(value: str | ReadableBuffer, what: str) -> bytes:
    """A key argument or signature file text as bytes: a str encoded as UTF-8,
    with a lone surrogate (how Python decodes an argument that is not UTF-8)
    turned back into the byte it stood for, so that the library sees the
    bytes the command would have been given."""
    if isinstance(value, str):
        return value.encode("utf-8", "surrogateescape")
    try:
        return _bytes(value, what)
    except TypeError:
        raise TypeError(f"{what} must be str or a bytes-like object, not {type(value).__name__}") from None


def _argument(value: bytes, what: str) -> bytes:
    """A key argument or a path, which the library takes zero-terminated, as
    a command line holds them: one holding a zero byte is refused here, as
    open() and subprocess refuse one, rather than cut short at it."""
    if b"\0" in value:
        raise ValueError(f"embedded null byte in the {what}")
    return value


def _key(value: str | ReadableBuffer) -> bytes:
    try:
        return _argument(_text(value, "key"), "key")
    except TypeError:
        raise TypeError(f"key must be str, a bytes-like object or a Keyring, not {type(value).__name__}") from None


def _path(value: StrOrBytesPath, what: str) -> bytes:
    return _argument(os.fsencode(value), what)


def _verdict(result: int | None, key_index: int | None = None) -> Verified:
    """What a result vouches for; the result is freed. For a failure, the
    VerificationError of its class (a NULL result is memory that ran out),
    of the key argument `key_index` when one failed."""
    try:
        if _lib.upverify_result_ok(result):
            length = ctypes.c_size_t()
            comment = _lib.upverify_result_trusted_comment(result, ctypes.byref(length))
            return Verified(ctypes.string_at(comment, length.value).decode(),
                            ctypes.string_at(_lib.upverify_result_key_id(result), 8))
        failure = _FAILURE_CLASSES[_lib.upverify_result_class(result)]
        raise failure(_lib.upverify_result_failure(result).decode(), _lib.upverify_result_kind(result).decode(),
                      key_index=key_index)
    finally:
        _lib.upverify_result_free(result)


class Keyring:
    """The keys an updater trusts, for key rotation (for a while the old key
    and the new one) and for verifying many files under the same keys: each
    key argument decoded once, with its Ed25519 precomputation ready. Every
    function that takes a key takes a Keyring as well; a signature is then
    checked under the key whose id it names (none: UnexpectedKeyId), then
    exactly as under one key, and the Verified it gives carries that key's
    id. A Keyring is never changed once made: threads may share it."""

    def __init__(self, keys: typing.Iterable[str | ReadableBuffer]) -> None:
        """Makes the keyring of the key arguments in `keys`, each as `key`
        elsewhere (str or bytes-like). Each goes through the command's key
        steps, in order; the first that fails raises its VerificationError
        here, as does no key at all ("missing public key") and two different
        keys with the same key id (the second of them fails); the same key
        twice is one key. The error's key_index is the failed key argument's
        index in `keys`. One key given as a str or bytes, rather than in a
        list, is a TypeError."""
        if isinstance(keys, (str, bytes)):
            raise TypeError("keys must be an iterable of keys, not one key")
        arguments = [_argument(_text(key, "key"), "key") for key in keys]
        array = (ctypes.c_char_p * max(len(arguments), 1))(*arguments)
        self._keyring = _lib.upverify_keyring_new(array, len(arguments))
        if not self._keyring:
            raise MemoryError("upverify: memory ran out making the keyring")
        failure = _lib.upverify_keyring_failure(self._keyring)
        if failure is not None:
            # The same failure, with its kind and class, as a verification
            # of empty data under an empty signature text gives it (the
            # empty text unwraps, and fails only when decoded, after every
            # failure of a key), and the key argument it is of.
            failed_key = _lib.upverify_keyring_failed_key(self._keyring)
            error = _failure_of(_lib.upverify_keyring_verify_buffers(self._keyring, b"", 0, b"", 0),
                                failed_key if failed_key >= 0 else None)
            _lib.upverify_keyring_free(self._keyring)
            self._keyring = None
            raise error

    def __del__(self) -> None:
        if getattr(self, "_keyring", None):
            _lib.upverify_keyring_free(self._keyring)
            self._keyring = None


def _failure_of(result: int | None, key_index: int | None) -> VerificationError:
    """The VerificationError of a failed result, which is freed."""
    try:
        _verdict(result, key_index)
    except VerificationError as error:
        return error
    raise AssertionError("upverify: a failed result passed")


def verify_files(key: str | ReadableBuffer | Keyring, data_path: StrOrBytesPath,
                 signature_path: StrOrBytesPath) -> Verified:
    """Verifies the data file at data_path against the signature file at
    signature_path under key (a key argument or a Keyring), exactly as
    `upverify KEY FILE SIG` does; gives the trusted comment, with the key id,
    or raises VerificationError."""
    data_path, signature_path = _path(data_path, "data path"), _path(signature_path, "signature path")
    if isinstance(key, Keyring):
        return _verdict(_lib.upverify_keyring_verify_files(key._keyring, data_path, signature_path))
    return _verdict(_lib.upverify_verify_files(_key(key), data_path, signature_path))


def verify_buffers(key: str | ReadableBuffer | Keyring, data: ReadableBuffer,
                   signature: str | ReadableBuffer) -> Verified:
    """The same checks on the data and the signature file's content in
    memory: data is bytes-like, signature str or bytes-like."""
    data, signature = _bytes(data, "data"), _text(signature, "signature")
    if isinstance(key, Keyring):
        return _verdict(_lib.upverify_keyring_verify_buffers(key._keyring, data, len(data), signature, len(signature)))
    return _verdict(_lib.upverify_verify_buffers(_key(key), data, len(data), signature, len(signature)))


class Verifier:
    """A verification of data that arrives in pieces, in memory that does not
    grow with it. A wrong key or a malformed or legacy signature fails at the
    start (`failed` tells; `finish` raises it); the data is hashed as it is
    fed; `finish` gives the Verified or raises VerificationError. Fed the same
    bytes it gives what verify_buffers gives.

    Leaving a `with` block ends the verification; `finish` may be called
    inside the block or after it, and gives the verdict once. `update` after
    the end, or `finish` a second time, raises ValueError, as a closed file
    does. One Verifier may be used from several threads: its calls take turns
    (a `finish` from another thread, to cancel, waits for an `update` under
    way, and every `update` that starts after it raises ValueError), so the
    stream is never used by two calls at once nor after it is freed."""

    def __init__(self, key: str | ReadableBuffer | Keyring, signature: str | ReadableBuffer) -> None:
        """Starts verifying under `key` (a key argument or a Keyring) the data
        that `signature`, the signature file's content (str or bytes-like),
        signed. Every check that needs no data is made here, the key ids and
        the algorithm included; its failure raises nothing yet: `failed` is
        then True, and `finish` raises it, as verify_buffers would."""
        signature = _text(signature, "signature")
        self._lock = threading.Lock()
        if isinstance(key, Keyring):
            self._stream = _lib.upverify_keyring_stream_start(key._keyring, signature, len(signature))
        else:
            self._stream = _lib.upverify_stream_start(_key(key), signature, len(signature))
        self._ended = False      # the stream is freed; _outcome holds the verdict
        self._ending = False     # finish or the end of a with block waits for the lock
        self._delivered = False  # finish has given the verdict
        self._outcome: Verified | VerificationError | None = None

    def update(self, chunk: ReadableBuffer) -> None:
        """Hashes the next piece of the data, a bytes-like object of any size
        (a str is a TypeError: the data are bytes). After a failure at the
        start it does nothing; after the end (finish, or leaving the `with`
        block) it raises ValueError."""
        chunk = _bytes(chunk, "chunk")
        with self._lock:
            if self._ended or self._ending:
                raise ValueError("update on a finished verifier")
            _lib.upverify_stream_update(self._stream, chunk, len(chunk))

    @property
    def failed(self) -> bool:
        """Whether the verdict is already a failure, whatever data follows."""
        with self._lock:
            if self._ended:
                return isinstance(self._outcome, VerificationError)
            return bool(_lib.upverify_stream_failed(self._stream) == 1)

    def _take_for_end(self) -> threading.Lock:
        """The lock, for finish or the end of a with block. The lock is not
        fair: a thread that feeds one update after another would take it
        again each time before a waiting finish got it, so finish first
        says that it waits, and no update starts after that."""
        self._ending = True
        return self._lock

    def _end(self) -> None:
        """Frees the stream and keeps its verdict; the lock is held."""
        if not self._ended:
            stream, self._stream, self._ended = self._stream, None, True
            try:
                self._outcome = _verdict(_lib.upverify_stream_finish(stream))
            except VerificationError as error:
                self._outcome = error

    def finish(self) -> Verified:
        """The verdict over all the data fed: the Verified (the trusted
        comment, with the key id), or the VerificationError raised, a failure
        at the start included. It ends the verification if the `with` block
        has not; it gives the verdict once, and raises ValueError when called
        again."""
        with self._take_for_end():
            if self._delivered:
                raise ValueError("finish on a finished verifier")
            self._end()
            self._delivered = True
        if isinstance(self._outcome, VerificationError):
            raise self._outcome
        return typing.cast(Verified, self._outcome)

    def __enter__(self) -> Verifier:
        return self

    def __exit__(self, *exception: object) -> typing.Literal[False]:
        with self._take_for_end():
            self._end()
        return False

    def __del__(self) -> None:
        # Nothing else holds the Verifier any more, so no call is under way.
        if not getattr(self, "_ended", True):
            _lib.upverify_result_free(_lib.upverify_stream_finish(self._stream))
            self._ended = True


def library_version() -> str:
    """The version of the libupverify in use."""
    return str(_lib.upverify_version().decode())
