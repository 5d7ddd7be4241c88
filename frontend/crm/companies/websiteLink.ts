// The company's website as a link: only ever an http(s) address.

const SCHEME = /^([a-z][a-z\d+.-]*):/i;

/**
 * The address to open for a stored website, or null when it is to be shown as text: a text that
 * names another scheme ("ftp://…", "javascript:…"), or one that is no web address at all. A text
 * without a scheme gets "https://" in front. A scheme in capitals ("HTTPS://…") is written small on
 * purpose: the desktop host opens only addresses its opener scope allows, and that scope's patterns
 * ("http://*", "https://*") match the scheme as written, so "HTTPS://…" would be refused there.
 */
export function websiteHref(website: string | null | undefined): string | null {
  const trimmed = website?.trim() ?? "";
  if (trimmed === "") return null;
  const scheme = SCHEME.exec(trimmed)?.[1];
  let href: string;
  if (scheme !== undefined && /^https?$/i.test(scheme)) {
    href = scheme.toLowerCase() + trimmed.slice(scheme.length);
  } else if (scheme !== undefined && !scheme.includes(".")) {
    // "host.tld:8080" reads like a scheme; a name without a dot before the colon is one.
    return null;
  } else {
    href = "https://" + trimmed;
  }
  try {
    const url = new URL(href);
    if ((url.protocol !== "https:" && url.protocol !== "http:") || url.hostname === "") return null;
  } catch {
    return null;
  }
  return href;
}
