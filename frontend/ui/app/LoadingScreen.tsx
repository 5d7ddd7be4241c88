import { Screen, Spinner } from "../kit";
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
