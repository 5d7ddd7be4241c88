import { Link } from "react-router";
import { EmptyState, Screen } from "../kit";
import { useTheme } from "../theme";
import { textStyle } from "../kit/style";

export function NotFoundScreen() {
  const { colors, type } = useTheme();
  return (
    <Screen style={{ alignItems: "center", justifyContent: "center" }}>
      <EmptyState title="Seite nicht gefunden" description="Dieser Bildschirm existiert nicht." compact />
      <Link to="/" style={{ ...textStyle(type.label), color: colors.accent, marginTop: 16 }}>
        Zurück zum Start
      </Link>
    </Screen>
  );
}
