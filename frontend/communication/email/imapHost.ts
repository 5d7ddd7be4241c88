// The IMAP server proposed for a mail address, from a table of the common German providers.

export const IONOS_IMAP_HOST = "imap.ionos.de";
export const DEFAULT_IMAP = Object.freeze({ host: IONOS_IMAP_HOST, port: 993 });

type Rule = { kind: "label"; words: readonly string[] } | { kind: "domain"; domain: string };

const GUESSES: ReadonlyArray<{ rule: Rule; host: string }> = [
  { rule: { kind: "label", words: ["ionos", "1und1", "1and1"] }, host: IONOS_IMAP_HOST },
  { rule: { kind: "label", words: ["strato"] }, host: "imap.strato.de" },
  { rule: { kind: "label", words: ["gmx"] }, host: "imap.gmx.net" },
  { rule: { kind: "domain", domain: "web.de" }, host: "imap.web.de" },
  { rule: { kind: "domain", domain: "t-online.de" }, host: "secureimap.t-online.de" },
  { rule: { kind: "label", words: ["outlook", "hotmail", "live"] }, host: "outlook.office365.com" },
  { rule: { kind: "label", words: ["gmail", "googlemail"] }, host: "imap.gmail.com" },
];

function matches(rule: Rule, domain: string): boolean {
  if (rule.kind === "domain") return domain === rule.domain || domain.endsWith(`.${rule.domain}`);
  // The word is a whole label, and a further label follows it.
  const labels = domain.split(".");
  return labels.some((label, i) => i < labels.length - 1 && rule.words.includes(label));
}

export function guessImapHost(address: string): string {
  const parts = address.trim().toLowerCase().split("@");
  const domain = parts.length > 1 ? (parts[1] ?? "") : "";
  if (domain === "") return DEFAULT_IMAP.host;
  return GUESSES.find((guess) => matches(guess.rule, domain))?.host ?? DEFAULT_IMAP.host;
}
