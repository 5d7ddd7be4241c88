// The maker's addresses the screens link to: imprint, privacy policy and the support mailbox.
const legalSite = (import.meta.env.VITE_LEGAL_SITE as string | undefined) ?? "https://www.belura.de";

export const LEGAL_LINKS = Object.freeze({
  imprint: `${legalSite}/impressum`,
  privacy: `${legalSite}/privacy-policy`,
});

export const SUPPORT_EMAIL: string = (import.meta.env.VITE_SUPPORT_EMAIL as string | undefined) ?? "support@belura.de";
