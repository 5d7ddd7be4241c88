// The mail the "Hilfe & Support" entry writes: subject and a body that names version and platform.

export type SupportPlatform = "desktop" | "web";

export function supportMailUrl(address: string, version: string | undefined, platform: SupportPlatform): string {
  const subject = encodeURIComponent("RIVO – Frage");
  const body = encodeURIComponent(`\n\n---\nRIVO ${version ?? ""} · ${platform}`);
  return `mailto:${address}?subject=${subject}&body=${body}`;
}
