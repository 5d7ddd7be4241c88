// Texts of the password fields that several screens share.
export const PASSWORD_MISMATCH = "Die Passwörter stimmen nicht überein.";
