# SPDX-License-Identifier: ISC
"""Verify signed update files with upverify, from Python.

Only prehashed Minisign signatures (Ed25519 over the BLAKE2b-512 digest of the
file) pass, and only when the global signature over the trusted comment holds
as well. Each function gives the verified trusted comment, or raises
VerificationError, whose message is the failure exactly as the command
`upverify` prints it after "Error: ".

    import upverify
    comment = upverify.verify_files(key, "update.bin", "update.bin.sig")

    with upverify.Verifier(key, signature_file_text) as verifier:
        for chunk in download:
            verifier.update(chunk)
    comment = verifier.finish()

`key` is the key argument, the Base64 encoding of a Minisign public key text;
a signature is the content of a signature file, the Base64 encoding of a
Minisign signature text. Both may be str or bytes.

The library is libupverify.so.0, found by the usual rules of the system's
loader, or the path in the environment variable UPVERIFY_LIBRARY. It is used
through ctypes: there is nothing to compile.
"""
import ctypes
import os

__all__ = ["VerificationError", "Verifier", "verify_buffers", "verify_files", "library_version"]


class VerificationError(Exception):
    """The data is not what the key signed, or it could not be checked; the
    message is the failure as the command prints it after "Error: "."""


def _load():
    library = ctypes.CDLL(os.environ.get("UPVERIFY_LIBRARY") or "libupverify.so.0")
    result, stream = ctypes.c_void_p, ctypes.c_void_p
    signatures = {
        "upverify_verify_files": (result, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p]),
        "upverify_verify_buffers": (result, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                                             ctypes.c_size_t]),
        "upverify_result_ok": (ctypes.c_int, [result]),
        "upverify_result_failure": (ctypes.c_char_p, [result]),
        "upverify_result_trusted_comment": (ctypes.c_void_p, [result, ctypes.POINTER(ctypes.c_size_t)]),
        "upverify_result_free": (None, [result]),
        "upverify_stream_start": (stream, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t]),
        "upverify_stream_update": (None, [stream, ctypes.c_char_p, ctypes.c_size_t]),
        "upverify_stream_failed": (ctypes.c_int, [stream]),
        "upverify_stream_finish": (result, [stream]),
        "upverify_version": (ctypes.c_char_p, []),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(library, name)
        function.restype, function.argtypes = restype, argtypes
    return library


_lib = _load()


def _text(value):
    """A key argument or signature text as bytes."""
    return value.encode() if isinstance(value, str) else bytes(value)


def _verdict(result):
    """The trusted comment of a result, which is freed; VerificationError
    for a failure (a NULL result is memory that ran out)."""
    try:
        if _lib.upverify_result_ok(result):
            length = ctypes.c_size_t()
            comment = _lib.upverify_result_trusted_comment(result, ctypes.byref(length))
            return ctypes.string_at(comment, length.value).decode()
        raise VerificationError(_lib.upverify_result_failure(result).decode())
    finally:
        _lib.upverify_result_free(result)


def verify_files(key, data_path, signature_path):
    """Verifies the data file at data_path against the signature file at
    signature_path under key, exactly as `upverify KEY FILE SIG` does; gives
    the trusted comment."""
    return _verdict(_lib.upverify_verify_files(_text(key), os.fsencode(data_path), os.fsencode(signature_path)))


def verify_buffers(key, data, signature):
    """The same checks on the data and the signature file's content in memory."""
    data, signature = bytes(data), _text(signature)
    return _verdict(_lib.upverify_verify_buffers(_text(key), data, len(data), signature, len(signature)))


class Verifier:
    """A verification of data that arrives in pieces, in memory that does not
    grow with it. A wrong key or a malformed or legacy signature fails at the
    start (`failed` tells; `finish` raises it); the data is hashed as it is
    fed; `finish` gives the trusted comment or raises VerificationError. Fed
    the same bytes it gives what verify_buffers gives. Leaving a `with` block
    ends the verification; `finish` may be called inside or after it."""

    def __init__(self, key, signature):
        signature = _text(signature)
        self._stream = _lib.upverify_stream_start(_text(key), signature, len(signature))
        self._outcome = None

    def update(self, chunk):
        if self._stream is not None:
            chunk = bytes(chunk)
            _lib.upverify_stream_update(self._stream, chunk, len(chunk))

    @property
    def failed(self):
        """Whether the verdict is already a failure, whatever data follows."""
        if self._outcome is not None:
            return isinstance(self._outcome, VerificationError)
        return _lib.upverify_stream_failed(self._stream) == 1

    def finish(self):
        if self._outcome is None:
            stream, self._stream = self._stream, None
            try:
                self._outcome = _verdict(_lib.upverify_stream_finish(stream))
            except VerificationError as error:
                self._outcome = error
        if isinstance(self._outcome, VerificationError):
            raise self._outcome
        return self._outcome

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        try:
            self.finish()
        except VerificationError:
            pass  # given again by finish
        return False

    def __del__(self):
        if getattr(self, "_stream", None) is not None:
            _lib.upverify_result_free(_lib.upverify_stream_finish(self._stream))
            self._stream = None


def library_version():
    """The version of the libupverify in use."""
    return _lib.upverify_version().decode()
