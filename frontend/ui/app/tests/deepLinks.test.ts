import { describe, expect, it } from "vitest";
import { deepLinkRoute } from "../desktop/deepLinks";

describe("deep links", () => {
  it.each([
    ["belura://reset-password?code=abc", { path: "/(auth)/reset-password", params: { code: "abc" } }],
    ["belura:reset-password?code=abc", { path: "/(auth)/reset-password", params: { code: "abc" } }],
    ["belura:///invite?token=T-1", { path: "/(auth)/invite", params: { token: "T-1" } }],
    ["belura://invite?token=a%20b%2Bc", { path: "/(auth)/invite", params: { token: "a b+c" } }],
    ["belura://INVITE?token=X", { path: "/(auth)/invite", params: { token: "X" } }],
    ["belura://invite/extra?token=X", { path: "/(auth)/invite", params: { token: "X" } }],
  ])("%s", (url, route) => {
    expect(deepLinkRoute(url)).toEqual(route);
  });

  it.each(["belura://invite", "belura://invite?token=", "belura://reset-password#code=abc", "belura://settings", "kein link"])(
    "ignores %s",
    (url) => {
      expect(deepLinkRoute(url)).toBeNull();
    },
  );
});
