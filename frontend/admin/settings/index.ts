export { SettingsScreen } from "./SettingsScreen";
export { ChangePasswordSheet } from "./ChangePasswordSheet";
export { DeleteAccountSheet } from "./DeleteAccountSheet";
export { CONFIRMATION_WORD, isDeletionConfirmed } from "./deletionRules";
