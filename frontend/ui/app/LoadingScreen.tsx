import { Screen } from "../kit";
import { Spinner } from "../kit/Spinner";
import { useTheme } from "../theme";

/** A screen with a centred activity indicator in the accent colour. */
export function LoadingScreen() {
  const { colors } = useTheme();
  return (
    <Screen style={{ alignItems: "center", justifyContent: "center" }}>
      <Spinner color={colors.accent} size={28} label="Lädt" />
    </Screen>
  );
}
