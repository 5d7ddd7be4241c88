// The rules of the password sheet: the shortest new password and the texts of both fields.
import { PASSWORD_MISMATCH } from "../../auth";

export const MIN_PASSWORD_LENGTH = 8;

export interface PasswordCheck {
  newPasswordError: string | null;
  repeatError: string | null;
  isValid: boolean;
}

export function checkNewPassword(password: string, repeat: string): PasswordCheck {
  const length = Array.from(password).length;
  const tooShort = length < MIN_PASSWORD_LENGTH;
  const mismatch = password !== repeat;
  return {
    newPasswordError: length > 0 && tooShort ? `Mindestens ${MIN_PASSWORD_LENGTH} Zeichen.` : null,
    repeatError: repeat !== "" && mismatch ? PASSWORD_MISMATCH : null,
    isValid: !tooShort && !mismatch,
  };
}
