// SPDX-License-Identifier: ISC
// The whole check in one Node process, the package against the peers that
// JavaScript updaters use: both Base64 envelopes, the key line and the
// signature text decoded, the key ids compared, BLAKE2b-512 of the data and
// the two Ed25519 verifications (the signature over the digest, the global
// signature over the signature and the trusted comment), on the shipped
// example. Each peer does exactly that in the fewest calls its interface
// allows; each is checked first to accept the example and refuse it changed.
// Alternating rounds: every round times each in turn (the order rotating),
// a batch of checks each; the figure is the median over the rounds of the
// package's time over the peer's, with the spread of those ratios.
//
//   node bench/js/compare.mjs PACKAGE_DIR EXAMPLES_DIR [ROUNDS] [CHECKS]
import crypto from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [packageDir, examples, roundsArg, checksArg] = process.argv.slice(2);
const rounds = Number(roundsArg ?? 21), checks = Number(checksArg ?? 400);
const require = createRequire(import.meta.url);
const upverify = require(path.resolve(packageDir, 'upverify.cjs'));
const sodium = require('libsodium-wrappers');
await sodium.ready;

const key = fs.readFileSync(path.join(examples, 'update.pub'), 'utf8').trim();
const data = fs.readFileSync(path.join(examples, 'update.bin'));
const signature = fs.readFileSync(path.join(examples, 'update.bin.sig'), 'utf8');

// The Minisign texts, as every peer reads them: the key line (algorithm,
// key id, key) and the signature text's four lines.
function keyLine(text) {
  return text.split('\n').find((line) => line.startsWith('RW'));
}
const signedPrefix = 'trusted comment: ';

function withLibsodium(keyArgument, bytes, signatureFile) {
  const b64 = sodium.base64_variants.ORIGINAL;
  const keyText = sodium.to_string(sodium.from_base64(keyArgument.trim(), b64));
  const rawKey = sodium.from_base64(keyLine(keyText), b64);
  const lines = sodium.to_string(sodium.from_base64(signatureFile.trim(), b64)).split('\n');
  const rawSignature = sodium.from_base64(lines[1], b64);
  if (rawSignature[0] !== 0x45 || rawSignature[1] !== 0x44) return false;
  if (!sodium.memcmp(rawKey.subarray(2, 10), rawSignature.subarray(2, 10))) return false;
  const publicKey = rawKey.subarray(10, 42), ed = rawSignature.subarray(10, 74);
  const digest = sodium.crypto_generichash(64, bytes);
  if (!sodium.crypto_sign_verify_detached(ed, digest, publicKey)) return false;
  const comment = sodium.from_string(lines[2].slice(signedPrefix.length));
  const signed = new Uint8Array(64 + comment.length);
  signed.set(ed);
  signed.set(comment, 64);
  return sodium.crypto_sign_verify_detached(sodium.from_base64(lines[3], b64), signed, publicKey);
}

// node:crypto takes an Ed25519 key as a KeyObject: the raw 32 bytes behind
// the fixed DER prefix of a SubjectPublicKeyInfo.
const spkiPrefix = Buffer.from('302a300506032b6570032100', 'hex');
function withNodeCrypto(keyArgument, bytes, signatureFile) {
  const keyText = Buffer.from(keyArgument.trim(), 'base64').toString('utf8');
  const rawKey = Buffer.from(keyLine(keyText), 'base64');
  const lines = Buffer.from(signatureFile.trim(), 'base64').toString('utf8').split('\n');
  const rawSignature = Buffer.from(lines[1], 'base64');
  if (rawSignature[0] !== 0x45 || rawSignature[1] !== 0x44) return false;
  if (!rawKey.subarray(2, 10).equals(rawSignature.subarray(2, 10))) return false;
  const publicKey = crypto.createPublicKey({ key: Buffer.concat([spkiPrefix, rawKey.subarray(10, 42)]), format: 'der', type: 'spki' });
  const ed = rawSignature.subarray(10, 74);
  const digest = crypto.createHash('blake2b512').update(bytes).digest();
  if (!crypto.verify(null, digest, publicKey, ed)) return false;
  const signed = Buffer.concat([ed, Buffer.from(lines[2].slice(signedPrefix.length), 'utf8')]);
  return crypto.verify(null, signed, publicKey, Buffer.from(lines[3], 'base64'));
}

const withUpverify = (keyArgument, bytes, signatureFile) => upverify.verifyBuffers(keyArgument, bytes, signatureFile).ok;

const contenders = { upverify: withUpverify, 'libsodium-wrappers': withLibsodium, 'node:crypto': withNodeCrypto };
const changed = Buffer.concat([data, Buffer.from('!')]);
for (const [name, check] of Object.entries(contenders)) {
  if (check(key, data, signature) !== true || check(key, changed, signature) !== false) {
    throw new Error(`${name} does not accept the example and refuse it changed`);
  }
}

const names = Object.keys(contenders);
const times = Object.fromEntries(names.map((name) => [name, []]));
for (let round = 0; round < rounds; round++) {
  for (let i = 0; i < names.length; i++) {
    const name = names[(round + i) % names.length];
    const check = contenders[name];
    const start = process.hrtime.bigint();
    for (let n = 0; n < checks; n++) check(key, data, signature);
    times[name].push(Number(process.hrtime.bigint() - start) / checks / 1000);
  }
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value) => value.toFixed(3);
for (const name of names) {
  console.log(`${name}_us=${median(times[name]).toFixed(1)} ${name}_min_us=${Math.min(...times[name]).toFixed(1)} ${name}_max_us=${Math.max(...times[name]).toFixed(1)}`);
}
for (const peer of names.slice(1)) {
  const ratios = times.upverify.map((ours, round) => ours / times[peer][round]);
  console.log(`ratio_${peer}=${fixed(median(ratios))} ratio_${peer}_min=${fixed(Math.min(...ratios))} ratio_${peer}_max=${fixed(Math.max(...ratios))}`);
}
