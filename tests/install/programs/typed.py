# SPDX-License-Identifier: ISC
# An updater's use of the Python package as a type checker sees it: the
# install test has mypy --strict check it against the installed package,
# which must bring its own annotations (py.typed) for that to pass.
import sys
from pathlib import Path

import upverify


def verified_comment(key: str, update: Path, signature: Path) -> str:
    keyring = upverify.Keyring([key, key.encode()])
    try:
        verified = upverify.verify_files(keyring, update, signature)
    except upverify.Refused as failure:
        sys.exit(f"Error: {failure} (refused: {failure.kind})")
    except upverify.VerificationError as failure:
        index: int | None = failure.key_index
        sys.exit(f"Error: {failure} ({failure.failure_class}, {failure.kind}, key {index}, "
                 f"could not check: {failure.could_not_check})")
    key_id: bytes = verified.key_id
    with upverify.Verifier(key, signature.read_text()) as verifier:
        verifier.update(memoryview(update.read_bytes()))
    comment: str = verifier.finish()
    assert upverify.verify_buffers(key, bytearray(update.read_bytes()), signature.read_bytes()) == comment
    return f"{comment} {key_id.hex()} {upverify.__version__} {upverify.library_version()}"


if __name__ == "__main__":
    print(verified_comment(sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])))
