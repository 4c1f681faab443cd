// SPDX-License-Identifier: ISC
// The browser: the module compiled while upverify.wasm beside this file
// downloads (served as application/wasm; otherwise compiled once it has
// arrived), then instantiated; importing the package waits for both. There
// are no files in the browser: verifyFiles throws, and the data comes in as
// bytes, whole or in pieces.
async function upverifyBrowser(wasmUrl) {
  'use strict';
  let compiled;
  try {
    compiled = await WebAssembly.compileStreaming(fetch(wasmUrl));
  } catch {
    const response = await fetch(wasmUrl);
    if (!response.ok) throw new Error(`upverify: ${wasmUrl} could not be loaded (HTTP ${response.status})`);
    compiled = await WebAssembly.compile(await response.arrayBuffer());
  }
  const m = {
    // libsodium asks for a source of random numbers when it starts, though
    // verifying needs none.
    getRandomValue: () => crypto.getRandomValues(new Uint32Array(1))[0],
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
  };
  await upverifyModule(m);
  return upverifyApi(m, { files: false, path: (value) => value });
}
