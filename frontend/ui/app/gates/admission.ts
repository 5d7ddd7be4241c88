// What the signed-in area shows, decided from the session, the bootstrap and the route.
import type { Bootstrap } from "../../../data";
import { AppPath } from "../routing/appPaths";


export type AdmissionDecision =
  | { kind: "loading" }
  | { kind: "error" }
  | { kind: "redirect"; to: string }
  | { kind: "stack" };

export interface AdmissionInput {
  sessionLoading: boolean;
  hasSession: boolean;
  bootstrap: Bootstrap | undefined;
  bootstrapFailed: boolean;
  segments: readonly string[];
}

export function hasOrganizationMembership(bootstrap: Bootstrap | undefined): boolean {
  return Boolean(bootstrap?.organizationMembership);
}

export function admissionDecision(input: AdmissionInput): AdmissionDecision {
  if (input.sessionLoading) return { kind: "loading" };
  if (!input.hasSession) return { kind: "redirect", to: AppPath.login };
  // A failed refetch of a bootstrap the page already holds (server unreachable, also right after a
  // reload from the persisted copy) keeps the app on that bootstrap; only without one is it an error.
  if (!input.bootstrap) return input.bootstrapFailed ? { kind: "error" } : { kind: "loading" };
  const member = hasOrganizationMembership(input.bootstrap);
  const onNoOrganization = input.segments.includes("no-organization");
  if (member && onNoOrganization) return { kind: "redirect", to: AppPath.home };
  if (!member && !onNoOrganization) return { kind: "redirect", to: AppPath.noOrganization };
  return { kind: "stack" };
}

/** The group (auth) sends a signed-in user home, except on the invitation and new-password screens. */
export function authLayoutRedirect(hasSession: boolean, segments: readonly string[]): string | null {
  if (!hasSession) return null;
  if (segments.includes("invite") || segments.includes("reset-password")) return null;
  return AppPath.home;
}
