// The core's WebAssembly, fetched and compiled once by the page and handed to
// each worker, so that a first visit loads it once. The page keeps a core of
// its own for the quick work (hero files, links, the luck test); fights and
// chances run in workers with theirs.
import { loadCore } from '@core/fehdomat-core.js';
import type { FehdomatCore } from '@core/fehdomat-core.js';
import wasmUrl from '@core/fehdomat-core.wasm?url';

export function compileCore(): Promise<WebAssembly.Module> {
  return WebAssembly.compileStreaming(fetch(wasmUrl)).catch(
    // A host that sends .wasm with another type: compiled from its bytes.
    () => fetch(wasmUrl).then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)),
  );
}

/** In a worker: the module the page sends, and `count` cores made from it once; a load that failed is tried again. */
export function coresFromPage(count: number) {
  let receive!: (module: WebAssembly.Module) => void;
  const module = new Promise<WebAssembly.Module>((resolve) => { receive = resolve; });
  let loading: Promise<FehdomatCore[]> | null = null;
  return {
    receive: (m: WebAssembly.Module) => receive(m),
    load() {
      loading ??= module.then((m) => Promise.all(Array.from({ length: count }, () => coreFrom(m)))).catch((error) => {
        loading = null;
        throw error;
      });
      return loading;
    },
  };
}

/** A core made from the compiled module; a failed instantiation rejects (and can be tried again). */
export const coreFrom = (module: WebAssembly.Module) =>
  new Promise<FehdomatCore>((resolve, reject) => {
    loadCore({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
        return {};
      },
    }).then(resolve, reject);
  });
