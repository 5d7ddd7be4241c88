// "Aus E-Mails" at the head of the inbox: the open suggestions from the workspace's mail, and the
// tasks RIVO made on its own in the last seven days. Nothing shows until the suggestions are read,
// nor while the backend has no e-mail yet.
import { Card, SectionHeader, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { EmailSuggestionCard } from "./EmailSuggestionCard";
import { useEmailSuggestions } from "./emailQueries";
import { splitSuggestions } from "./vocabulary";

export function EmailSuggestionsSection({ workspaceId }: { workspaceId: string | null | undefined }) {
  const { colors, space, type } = useTheme();
  const suggestions = useEmailSuggestions(workspaceId);
  if (!workspaceId || !Array.isArray(suggestions.data)) return null;
  const { open, autoCreated } = splitSuggestions(suggestions.data);
  return (
    <section aria-label="Aus E-Mails" style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="Aus E-Mails" count={open.length > 0 ? open.length : undefined} />
      {open.length === 0 ? (
        <Card>
          <p style={{ ...textStyle(type.body), color: colors.fgMuted, margin: 0 }}>
            Keine offenen Vorschläge. Wichtige E-Mails aus dem verbundenen Postfach erscheinen hier – eindeutige Fälle legt RIVO direkt als
            Aufgabe an.
          </p>
        </Card>
      ) : (
        open.map((suggestion) => <EmailSuggestionCard key={suggestion.id} suggestion={suggestion} workspaceId={workspaceId} />)
      )}
      {autoCreated.length > 0 && (
        <>
          <div style={{ marginTop: space.sm }}>
            <SectionHeader title="Automatisch angelegt (7 Tage)" count={autoCreated.length} />
          </div>
          {autoCreated.map((suggestion) => (
            <EmailSuggestionCard key={suggestion.id} suggestion={suggestion} workspaceId={workspaceId} />
          ))}
        </>
      )}
    </section>
  );
}
