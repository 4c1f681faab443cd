// SPDX-License-Identifier: ISC
// A first verification in a fresh Node process, loading included: COUNT
// processes, each of which requires the package (reading, compiling and
// instantiating the module) and verifies the shipped example from its
// files; each reports the time from its first line to the verdict (the
// package's share), and from its own start (performance.now(), whose origin
// is the process's start: Node's own start-up comes first). Also a bare
// `node -e` to its first line, and the whole process, start to exit, as the
// parent sees it.
//
//   node bench/js/first.mjs PACKAGE_DIR EXAMPLES_DIR [COUNT]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const [packageDir, examples, countArg] = process.argv.slice(2);
const count = Number(countArg ?? 21);
const key = fs.readFileSync(path.join(examples, 'update.pub'), 'utf8').trim();
const child = `
  const begun = performance.now();
  const u = require(${JSON.stringify(path.resolve(packageDir, 'upverify.cjs'))});
  const result = u.verifyFiles(${JSON.stringify(key)}, ${JSON.stringify(path.join(examples, 'update.bin'))},
    ${JSON.stringify(path.join(examples, 'update.bin.sig'))});
  const at = performance.now();
  if (!result.ok) throw new Error(result.failure);
  console.log(at - begun, at);`;
const bare = [], verdicts = [], fromStart = [], processes = [];
for (let i = 0; i < count; i++) {
  const start = process.hrtime.bigint();
  const run = spawnSync(process.execPath, ['-e', child], { encoding: 'utf8' });
  processes.push(Number(process.hrtime.bigint() - start) / 1e6);
  if (run.status !== 0) throw new Error(run.stderr);
  const [share, at] = run.stdout.trim().split(' ').map(Number);
  verdicts.push(share);
  fromStart.push(at);
  bare.push(Number(spawnSync(process.execPath, ['-e', 'console.log(performance.now())'], { encoding: 'utf8' }).stdout));
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const line = (name, values) => `${name}_ms=${median(values).toFixed(1)} ${name}_min_ms=${Math.min(...values).toFixed(1)} ${name}_max_ms=${Math.max(...values).toFixed(1)}`;
console.log(`${line('first', verdicts)} ${line('from_start', fromStart)} ${line('bare', bare)} ${line('process', processes)}`);
