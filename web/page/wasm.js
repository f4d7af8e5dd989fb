// The module's WebAssembly, inlined gzip'ed and base64-encoded in #cadrimoWasm just before this
// script: unpacked and compiled while the rest of the page is still read (the compiler works
// beside the page's thread). Both come after the window's scripts, so that reading the text and
// decoding it do not delay the first typing. The bytes go to the decompressor from memory: a
// Blob's stream would fetch them back from the browser's own process, after the page's scripts.
'use strict';

// The compiled module, or null where the browser runs no WebAssembly; a failure is said by the
// page's start, once it waits for the module.
const compiledWasm = (() => {
    if (typeof WebAssembly !== 'object') {
        return null;
    }
    const text = document.getElementById('cadrimoWasm').textContent;
    let bytes;
    if (typeof Uint8Array.fromBase64 === 'function') {
        bytes = Uint8Array.fromBase64(text);
    } else {
        const binary = atob(text);
        bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) {
            bytes[i] = binary.charCodeAt(i);
        }
    }
    const stream = new Response(bytes).body.pipeThrough(new DecompressionStream('gzip'));
    const compiled = WebAssembly.compileStreaming(
        new Response(stream, { headers: { 'Content-Type': 'application/wasm' } }));
    compiled.catch(() => {});
    return compiled;
})();
