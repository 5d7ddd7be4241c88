import { describe, expect, it } from "vitest";
import { isValidEmail, mailtoHref, telHref } from "./contactLinks";

describe("isValidEmail", () => {
  it.each([
    ["", true],
    ["   ", true],
    ["anna@demo.rivo", true],
    ["  anna@demo.rivo  ", true],
    ["a.b-c+d@sub.example.de", true],
    ["anna@demo", false],
    ["anna@.", false],
    ["@demo.rivo", false],
    ["anna@@demo.rivo", false],
    ["an na@demo.rivo", false],
    ["anna@demo .rivo", false],
    ["anna@demo.", false],
    ["anna", false],
  ])("%j → %s", (text, valid) => {
    expect(isValidEmail(text)).toBe(valid);
  });
});

describe("mailtoHref", () => {
  it.each([
    ["anna@demo.rivo", "mailto:anna@demo.rivo"],
    [" anna@demo.rivo ", "mailto:anna@demo.rivo"],
    // A "?" or "&" in the address must not start a header part of the link.
    ["a?subject=x&body=y@demo.rivo", "mailto:a%3Fsubject%3Dx%26body%3Dy@demo.rivo"],
    ["jürgen@verein.de", "mailto:j%C3%BCrgen@verein.de"],
    ["kein-at-zeichen", null],
    ["", null],
    [null, null],
  ])("%j → %j", (address, href) => {
    expect(mailtoHref(address)).toBe(href);
  });
});

describe("telHref", () => {
  it.each([
    ["+49 40 123456", "tel:+49%2040%20123456"],
    ["(040) 123-45.6/7", "tel:(040)%20123-45.6/7"],
    ["040 123 45 Durchwahl 6", "tel:040%20123%2045%20%206"],
    ["+49<script>", "tel:+49"],
    ["040 1234567?x=#", "tel:040%201234567"],
    ["keine Nummer", null],
    ["", null],
    [null, null],
  ])("%j → %j", (number, href) => {
    expect(telHref(number)).toBe(href);
  });
});
