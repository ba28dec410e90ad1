// Under node the wasm is read from the file beside this one: this emscripten would
// otherwise hand node's fetch a plain path, which it refuses.
Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'nh-node.wasm'));
