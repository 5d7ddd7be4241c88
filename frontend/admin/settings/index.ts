export { SettingsScreen } from "./SettingsScreen";
export { ChangePasswordSheet } from "./ChangePasswordSheet";
