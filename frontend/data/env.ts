// Build constants of the page. They are compiled in by the build (Vite env) and never read from a
// file at run time; scripts/run supplies the local stand-in's address and key.

export interface BuildEnv {
  backendUrl: string;
  backendClientKey: string;
  captureUrl: string;
}

// The analysis service's address when the build names none.
export const DEFAULT_CAPTURE_URL = "https://capture.belura.de/api/public/capture-process";

export interface EnvSource {
  VITE_BACKEND_URL?: string;
  VITE_BACKEND_CLIENT_KEY?: string;
  VITE_CAPTURE_URL?: string;
}

export function readEnv(source: EnvSource): BuildEnv {
  const capture = (source.VITE_CAPTURE_URL ?? "").trim();
  return {
    backendUrl: (source.VITE_BACKEND_URL ?? "").trim(),
    backendClientKey: (source.VITE_BACKEND_CLIENT_KEY ?? "").trim(),
    captureUrl: capture === "" ? DEFAULT_CAPTURE_URL : capture,
  };
}

export const env: BuildEnv = readEnv(import.meta.env as EnvSource);
