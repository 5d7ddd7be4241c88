import { Link } from "react-router";
import { EmptyState, Screen, textStyle } from "../kit";
import { useTextShades, useTheme } from "../theme";

export function NotFoundScreen() {
  const { type } = useTheme();
  const { accentText } = useTextShades();
  return (
    <Screen main style={{ alignItems: "center", justifyContent: "center" }}>
      <EmptyState title="Seite nicht gefunden" description="Dieser Bildschirm existiert nicht." compact />
      <Link to="/" style={{ ...textStyle(type.label), color: accentText, marginTop: 16 }}>
        Zurück zum Start
      </Link>
    </Screen>
  );
}
