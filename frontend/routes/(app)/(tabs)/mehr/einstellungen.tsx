import { SettingsScreen } from "../../../../admin/settings/SettingsScreen";

export default function MehrEinstellungenRoute() {
  return <SettingsScreen />;
}
