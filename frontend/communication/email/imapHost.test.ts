import { describe, expect, it } from "vitest";
import { DEFAULT_IMAP, guessImapHost, IONOS_IMAP_HOST } from "./imapHost";

describe("guessImapHost", () => {
  it.each([
    // IONOS and its older brands, in every country form and below subdomains
    ["info@ionos.de", IONOS_IMAP_HOST],
    ["a@mail.1und1.de", IONOS_IMAP_HOST],
    ["a@1and1.co.uk", IONOS_IMAP_HOST],
    ["a@strato.de", "imap.strato.de"],
    ["  Max.Muster@GMX.DE  ", "imap.gmx.net"],
    ["a@gmx.at", "imap.gmx.net"],
    ["a@web.de", "imap.web.de"],
    ["a@mail.web.de", "imap.web.de"],
    ["a@t-online.de", "secureimap.t-online.de"],
    ["a@magenta.t-online.de", "secureimap.t-online.de"],
    ["a@outlook.de", "outlook.office365.com"],
    ["a@hotmail.com", "outlook.office365.com"],
    ["a@live.de", "outlook.office365.com"],
    ["a@gmail.com", "imap.gmail.com"],
    ["a@googlemail.com", "imap.gmail.com"],
    // a label that only begins with a brand word, or ends in a row's domain without a dot, is no match
    ["a@lively.de", DEFAULT_IMAP.host],
    ["a@gmxshop.de", DEFAULT_IMAP.host],
    ["a@myweb.de", DEFAULT_IMAP.host],
    ["a@xt-online.de", DEFAULT_IMAP.host],
    // the brand word as the last label has no label after it
    ["a@example.gmx", DEFAULT_IMAP.host],
    // no domain, or one no row knows
    ["keine-adresse", DEFAULT_IMAP.host],
    ["", DEFAULT_IMAP.host],
    ["a@", DEFAULT_IMAP.host],
    ["vertrieb@sportverein-nord.de", DEFAULT_IMAP.host],
    // the domain ends at a second at sign
    ["a@gmx.de@web.de", "imap.gmx.net"],
  ])("%j → %s", (address, host) => {
    expect(guessImapHost(address)).toBe(host);
  });

  it("falls back to IONOS on port 993", () => {
    expect(DEFAULT_IMAP).toEqual({ host: IONOS_IMAP_HOST, port: 993 });
  });
});
