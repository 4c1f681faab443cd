// SPDX-License-Identifier: ISC
// upverify: verify signed update files (Minisign, prehashed Ed25519 over
// BLAKE2b-512) as the command `upverify KEY FILE SIG` does.
// A Verifier and a Keyring also have [Symbol.dispose]() (for `using`), the
// same as free(); it is left out here so that these declarations check with
// TypeScript before 5.2, which has no Symbol.dispose.

/** Bytes, given as they are: a Uint8Array (a Buffer is one), another view, or an ArrayBuffer. */
export type Bytes = Uint8Array | ArrayBufferView | ArrayBuffer;
/** A string (its UTF-8 encoding) or bytes. */
export type Text = string | Bytes;
/** A path as node:fs takes one: a string, bytes (not UTF-8 is fine) or a file: URL. */
export type PathLike = string | Uint8Array | URL;
/** A key argument (the Base64 encoding of a Minisign public key text, as on the command line), or a Keyring. */
export type Key = Text | Keyring;

/** The data is what the key signed, and the global signature over the trusted comment held. */
export interface Verified {
  readonly ok: true;
  /** The signed comment: the third line of the signature text after "trusted comment: ", exactly what the global signature covers. */
  readonly trustedComment: string;
  /** The 8 bytes of the id of the key that made both signatures. */
  readonly keyId: Uint8Array;
}

/**
 * The three classes of failure:
 * - "refused": the data was checked and refused (InvalidSignature, UnexpectedKeyId, UnexpectedAlgorithm);
 * - "bad_input": what an input holds is wrong (its Base64, its UTF-8, the key or the signature text);
 * - "unavailable": the data could not be checked (an input missing, a file the system would not give, memory).
 */
export type FailureClass = 'refused' | 'bad_input' | 'unavailable';

/** The data cannot be trusted. */
export interface Failed {
  readonly ok: false;
  /** The failure exactly as the command prints it after "Error: ", e.g. `InvalidSignature`. */
  readonly failure: string;
  /** The failure's kind as its text names it: "InvalidSignature", "UnexpectedKeyId", "InvalidByte", "NotFound", "Message", ... */
  readonly kind: string;
  readonly failureClass: FailureClass;
}

export type Result = Verified | Failed;

/** A keyring's failure: the one every verification under it gives, and which key argument failed (null when none did). */
export interface KeyringFailure extends Failed {
  readonly failedKey: number | null;
}

/** Verifies the data file against the signature file under the key, as the command does (Node only: in the browser it throws). */
export function verifyFiles(key: Key | null | undefined, dataPath: PathLike | null | undefined,
  signaturePath: PathLike | null | undefined): Result;

/** The same checks on data and a signature file's text in memory. */
export function verifyBuffers(key: Key | null | undefined, data: Bytes | null | undefined,
  signatureText: Text | null | undefined): Result;

/** A verification of data that arrives in pieces, in memory that does not grow with the data. */
export class Verifier {
  /** Checks the key and the signature text at once; a failure there is kept and given by finish(). */
  constructor(key: Key | null | undefined, signatureText: Text | null | undefined);
  /** Hashes the next piece of the data. */
  update(chunk: Bytes | null | undefined): this;
  /** True when the verdict is already a failure, whatever data follows. */
  readonly failed: boolean;
  /** The verdict over all the data fed; the Verifier takes nothing after. */
  finish(): Result;
  /** Ends the verification without a verdict. */
  free(): void;
}

/** Several trusted keys (key rotation, many files): each signature is checked under the key its key id names. */
export class Keyring {
  constructor(keys: Iterable<Text>);
  /** null when the keyring holds its keys. */
  readonly failure: KeyringFailure | null;
  verifyFiles(dataPath: PathLike | null | undefined, signaturePath: PathLike | null | undefined): Result;
  verifyBuffers(data: Bytes | null | undefined, signatureText: Text | null | undefined): Result;
  verifier(signatureText: Text | null | undefined): Verifier;
  free(): void;
}

/** The library's version, "MAJOR.MINOR.PATCH". */
export const version: string;

declare const upverify: {
  verifyFiles: typeof verifyFiles;
  verifyBuffers: typeof verifyBuffers;
  Verifier: typeof Verifier;
  Keyring: typeof Keyring;
  version: string;
};
export default upverify;
