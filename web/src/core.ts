// The core's WebAssembly, fetched and compiled once by the page and handed to
// each worker, so that a first visit loads it once. The page keeps a core of
// its own for the quick work (hero files, links, the luck test); fights and
// chances run in workers with theirs.
import { loadCore } from '@core/fehdomat-core.js';
import wasmUrl from '@core/fehdomat-core.wasm?url';

export function compileCore(): Promise<WebAssembly.Module> {
  return WebAssembly.compileStreaming(fetch(wasmUrl)).catch(
    // A host that sends .wasm with another type: compiled from its bytes.
    () => fetch(wasmUrl).then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)),
  );
}

export const coreFrom = (module: WebAssembly.Module) =>
  loadCore({
    instantiateWasm(imports, receive) {
      void WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
