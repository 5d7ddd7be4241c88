// The application's version as the package manifest states it; undefined when the manifest names none.
import { version } from "../package.json";

export function versionOf(value: unknown): string | undefined {
  const text = typeof value === "string" ? value.trim() : "";
  return text === "" ? undefined : text;
}

export const appVersion: string | undefined = versionOf(version);
