// SPDX-License-Identifier: ISC
// What the package's tests share: the built package (UPVERIFY_PACKAGE, the
// folder js/build.mjs made), the shipped example and the command's cases.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

export const packageDir = process.env.UPVERIFY_PACKAGE;
export const examples = process.env.UPVERIFY_EXAMPLES;
export const vectors = process.env.UPVERIFY_VECTORS;
export const upverify = await import(path.join(packageDir, 'upverify.mjs'));
export const required = createRequire(import.meta.url)(path.join(packageDir, 'upverify.cjs'));

export const example = {
  key: fs.readFileSync(path.join(examples, 'update.pub'), 'utf8').trim(),
  dataPath: path.join(examples, 'update.bin'),
  signaturePath: path.join(examples, 'update.bin.sig'),
  data: fs.readFileSync(path.join(examples, 'update.bin')),
  signature: fs.readFileSync(path.join(examples, 'update.bin.sig'), 'utf8'),
  comment: 'timestamp:1767052800\tfile:update.bin\thashed',
};

// A new empty folder, removed when the test ends.
export function workFolder(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'upverify-js-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}
