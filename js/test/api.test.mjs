// SPDX-License-Identifier: ISC
// The package's interface as a program uses it: the results' shape, inputs
// as strings and bytes, missing and wrong inputs, the stream, the keyring,
// and that what holds module memory is freed.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { example, packageDir, required, upverify, workFolder } from './support.mjs';

const { verifyBuffers, verifyFiles, Verifier, Keyring } = upverify;
const keyId = Uint8Array.from([237, 100, 152, 199, 192, 115, 16, 37]);

test('a valid signature gives the trusted comment and the key id, from import and require alike', () => {
  for (const api of [upverify, required]) {
    const result = api.verifyFiles(example.key, example.dataPath, example.signaturePath);
    assert.deepEqual(result, { ok: true, trustedComment: example.comment, keyId });
    assert.ok(Object.isFrozen(result));
    assert.deepEqual(api.verifyBuffers(example.key, example.data, example.signature), result);
  }
  assert.equal(upverify.version, JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'))).version);
  assert.equal(upverify.default.verifyBuffers, verifyBuffers);
});

test('a failure gives its text, kind and class', () => {
  const tampered = Buffer.concat([example.data, Buffer.from('!')]);
  assert.deepEqual(verifyBuffers(example.key, tampered, example.signature),
    { ok: false, failure: 'InvalidSignature', kind: 'InvalidSignature', failureClass: 'refused' });
  assert.deepEqual(verifyBuffers('not base64!', example.data, example.signature),
    { ok: false, failure: 'InvalidByte(3, 32)', kind: 'InvalidByte', failureClass: 'bad_input' });
  assert.deepEqual(verifyFiles(example.key, path.join(example.dataPath, 'below'), example.signaturePath),
    { ok: false, failure: 'Os { code: 54, kind: NotADirectory, message: "Not a directory" }', kind: 'NotADirectory',
      failureClass: 'unavailable' });
});

test('inputs are strings or bytes, taken exactly; null is the input missing; anything else is a TypeError', (t) => {
  const key = Buffer.from(example.key);
  assert.equal(verifyBuffers(key, new Uint8Array(example.data), Buffer.from(example.signature)).ok, true);
  assert.equal(verifyBuffers(example.key, example.data.buffer.slice(example.data.byteOffset,
    example.data.byteOffset + example.data.length), example.signature).ok, true);
  // A path that is not UTF-8 reaches the file system as its bytes.
  const dir = workFolder(t);
  const name = Buffer.concat([Buffer.from(dir + '/'), Buffer.from([0xff, 0x2e, 0x62, 0x69, 0x6e])]);
  fs.writeFileSync(name, example.data);
  assert.equal(verifyFiles(example.key, name, example.signaturePath).ok, true);
  assert.equal(verifyFiles(example.key, new URL(`file://${example.dataPath}`), example.signaturePath).ok, true);

  const missing = (failure) => ({ ok: false, failure: `"${failure}"`, kind: 'Message', failureClass: 'unavailable' });
  assert.deepEqual(verifyBuffers(null, null, null), missing('missing public key'));
  assert.deepEqual(verifyBuffers(example.key, undefined, null), missing('missing file'));
  assert.deepEqual(verifyBuffers(example.key, example.data, null), missing('missing signature'));
  assert.deepEqual(verifyFiles(example.key, example.dataPath, null), missing('missing signature'));

  assert.throws(() => verifyBuffers(42, example.data, example.signature), TypeError);
  assert.throws(() => verifyBuffers(example.key, 'data as text', example.signature), TypeError);
  assert.throws(() => verifyFiles(example.key, { path: 'x' }, example.signaturePath), TypeError);
  assert.throws(() => verifyFiles(`${example.key}\0`, example.dataPath, example.signaturePath), /zero byte/);
  assert.throws(() => verifyFiles(example.key, `${example.dataPath}\0`, example.signaturePath), /zero byte/);
});

test('a Verifier checks the key and signature first, hashes pieces as they come, and finishes once', () => {
  const early = new Verifier(example.key, example.signature.replace('R', 'S'));
  assert.equal(early.failed, true);
  assert.equal(early.finish().ok, false);
  assert.throws(() => early.update(example.data), /finished/);
  assert.throws(() => early.finish(), /finished/);

  const verifier = new Verifier(example.key, example.signature);
  assert.equal(verifier.failed, false);
  assert.equal(verifier.update(example.data.subarray(0, 3)), verifier);
  verifier.update(example.data.subarray(3)).update(new Uint8Array(0));
  assert.deepEqual(verifier.finish(), { ok: true, trustedComment: example.comment, keyId });

  const withoutData = new Verifier(example.key, example.signature);
  withoutData.update(null);
  assert.equal(withoutData.finish().failure, '"missing file"');
});

test('verifyBuffers on data larger than it copies whole gives the verdict of the stream', () => {
  const large = new Uint8Array((16 << 20) + 5);
  assert.deepEqual(verifyBuffers(example.key, large, example.signature),
    { ok: false, failure: 'InvalidSignature', kind: 'InvalidSignature', failureClass: 'refused' });
});

test('a file larger than the module can hold gives the out-of-memory failure, and the module goes on', (t) => {
  // A sparse file of 5 GiB: wasm32 memory ends at 4 GiB.
  const big = path.join(workFolder(t), 'big.bin');
  fs.closeSync(fs.openSync(big, 'w'));
  fs.truncateSync(big, 5 * 2 ** 30);
  assert.deepEqual(verifyFiles(example.key, big, example.signaturePath),
    { ok: false, failure: 'Simple { kind: OutOfMemory }', kind: 'OutOfMemory', failureClass: 'unavailable' });
  assert.equal(verifyFiles(example.key, example.dataPath, example.signaturePath).ok, true);
});

// Two keys made by minisign, each signing its own file.
function signedByMinisign(dir, name) {
  const pub = path.join(dir, `${name}.pub`), sec = path.join(dir, `${name}.key`), file = path.join(dir, `${name}.bin`);
  execFileSync('minisign', ['-G', '-W', '-p', pub, '-s', sec], { stdio: 'ignore' });
  fs.writeFileSync(file, `an update signed by ${name}\n`);
  execFileSync('minisign', ['-S', '-s', sec, '-m', file, '-t', `version:${name}`], { stdio: 'ignore' });
  fs.writeFileSync(`${file}.sig`, fs.readFileSync(`${file}.minisig`).toString('base64'));
  return { key: fs.readFileSync(pub).toString('base64'), file, signature: `${file}.sig` };
}
const haveMinisign = spawnSync('minisign', ['-v']).error === undefined;

// The keyrings.json cases are keyrings.test.mjs; here the keys minisign
// makes, files under a keyring, and a stream that outlives its keyring.
test('a keyring takes each signature under the key its id names', { skip: !haveMinisign && 'minisign is not installed' }, (t) => {
  const dir = workFolder(t);
  const old = signedByMinisign(dir, 'old'), fresh = signedByMinisign(dir, 'new');
  const keyring = new Keyring([old.key, Buffer.from(fresh.key), old.key]);
  assert.equal(keyring.failure, null);
  assert.equal(keyring.verifyFiles(old.file, old.signature).trustedComment, 'version:old');
  assert.equal(verifyFiles(keyring, fresh.file, fresh.signature).trustedComment, 'version:new');
  const verifier = keyring.verifier(fs.readFileSync(fresh.signature));
  keyring.free();  // the stream keeps what it needs
  assert.equal(verifier.update(fs.readFileSync(fresh.file)).finish().trustedComment, 'version:new');
  assert.throws(() => keyring.verifyBuffers(fs.readFileSync(old.file), fs.readFileSync(old.signature)), /freed/);
});

test('a keyring takes an iterable of keys, and nothing else', () => {
  const keyring = new Keyring(new Set([example.key]));
  assert.equal(keyring.verifyBuffers(example.data, example.signature).ok, true);
  keyring.free();
  keyring.free();  // once freed, freeing again does nothing
  assert.throws(() => new Keyring(example.key), TypeError);
  assert.throws(() => new Keyring(null), TypeError);
});

// A child process with gc() at hand, which finds the module's memory as
// the package instantiates it: that memory (which only ever grows) after
// many Verifiers and Keyrings dropped unfreed, freed, finished or disposed,
// each way as many as would need over 20 MiB if nothing were given back.
test('what holds module memory is freed: by free(), finish(), Symbol.dispose, or the garbage collector', () => {
  const script = `
    const Instance = WebAssembly.Instance;
    let memory;
    WebAssembly.Instance = function (module, imports) {
      const instance = new Instance(module, imports);
      memory = Object.values(instance.exports).find((e) => e instanceof WebAssembly.Memory);
      return instance;
    };
    const u = require(${JSON.stringify(path.join(packageDir, 'upverify.cjs'))});
    const key = ${JSON.stringify(example.key)}, signature = ${JSON.stringify(example.signature)};
    const dispose = Symbol.dispose ?? Symbol.for('nodejs.dispose');
    const ways = {
      free: () => new u.Verifier(key, signature).free(),
      finish: () => new u.Verifier(key, signature).finish(),
      dispose: () => new u.Verifier(key, signature)[dispose](),
      dropped: () => new u.Verifier(key, signature),
      'keyring free': () => new u.Keyring([key]).free(),
      'keyring dispose': () => new u.Keyring([key])[dispose](),
      'keyring dropped': () => new u.Keyring([key]),
    };
    const way = process.argv[1], each = way.startsWith('keyring') ? 150 : 1000;
    (async () => {
      const start = memory.buffer.byteLength;
      for (let round = 0; round < 20; round++) {
        for (let i = 0; i < each; i++) ways[way]();
        await new Promise((resolve) => setImmediate(resolve));
        gc();
      }
      console.log(memory.buffer.byteLength - start);
    })();`;
  for (const way of ['free', 'finish', 'dispose', 'dropped', 'keyring free', 'keyring dispose', 'keyring dropped']) {
    const grown = Number(execFileSync(process.execPath, ['--expose-gc', '-e', script, way], { encoding: 'utf8' }));
    assert.ok(grown <= 4 << 20, `${way}: the module's memory grew by ${grown} bytes`);
  }
});
