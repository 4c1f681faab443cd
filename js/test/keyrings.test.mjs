// SPDX-License-Identifier: ISC
// Every case of tests/vectors/keyrings.json: the Keyring made of the case's
// keys holds them or has the case's failure, with the index of the key at
// fault; the verdict under it, through verifyBuffers and a Verifier fed
// whole and a byte at a time, is the case's (the package's Keyring keeps
// its failure and gives it where the command gives that key's, as the C
// interface does).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { upverify, vectors } from './support.mjs';

const { Keyring, Verifier, verifyBuffers } = upverify;
const cases = JSON.parse(fs.readFileSync(path.join(vectors, 'keyrings.json'), 'utf8')).cases;
const bytes = (input) => ('text' in input ? Buffer.from(input.text) : Buffer.from(input.base64, 'base64'));

function verdict(result) {
  if (result.ok) return { trusted_comment: result.trustedComment, key_id: Buffer.from(result.keyId).toString('hex') };
  return { failure: result.failure, kind: result.kind, class: result.failureClass };
}

for (const c of cases) {
  test(c.id, () => {
    const keyring = new Keyring(c.keys);
    try {
      if ('size' in c.keyring) {
        assert.equal(keyring.failure, null);
      } else {
        const { failure, kind, failureClass, failedKey } = keyring.failure;
        assert.deepEqual({ failure, kind, class: failureClass, key_index: failedKey }, c.keyring);
      }
      const data = bytes(c.data), signature = bytes(c.signature);
      assert.deepEqual(verdict(verifyBuffers(keyring, data, signature)), c.verdict, 'verifyBuffers');
      assert.deepEqual(verdict(keyring.verifier(signature).update(data).finish()), c.verdict, 'a Verifier, whole');
      const verifier = new Verifier(keyring, signature);
      for (const byte of data) verifier.update(Uint8Array.of(byte));
      assert.deepEqual(verdict(verifier.finish()), c.verdict, 'a Verifier, a byte at a time');
    } finally {
      keyring.free();
    }
  });
}
