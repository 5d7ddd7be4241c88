import { useState } from "react";
import { Button, Input, textStyle, useWriteGuard } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useRouteParams } from "../../ui/app/routing";
import { useAcceptInvitation } from "../useAcceptInvitation";
import { CenteredColumn, ErrorLine, MutedText } from "./parts";
import { useSignOut } from "../../data";

export function NoOrganizationScreen() {
  const { colors, space, type } = useTheme();
  const { token } = useRouteParams();
  const [code, setCode] = useState(token ?? "");
  const accept = useAcceptInvitation();
  const signOut = useSignOut();
  const guard = useWriteGuard();
  const failure = accept.isError ? accept.error.message || "Die Einladung konnte nicht eingelöst werden." : null;
  return (
    <CenteredColumn main>
      <div style={{ display: "flex", flexDirection: "column", gap: space.xs }}>
        <h1 style={{ ...textStyle(type.title), color: colors.fg, margin: 0 }}>Noch keine Organisation</h1>
        <MutedText>Dein Konto ist noch keiner Organisation zugeordnet. Gib deinen Einladungscode ein, um beizutreten.</MutedText>
      </div>
      <Input label="Einladungscode" value={code} onChangeText={setCode} autoCapitalize="none" />
      <ErrorLine message={failure} />
      <Button
        label="Einladung annehmen"
        disabled={code.trim() === "" || accept.isPending || guard.busy}
        loading={accept.isPending || guard.busy}
        onPress={() => void guard.run(() => accept.mutateAsync(code.trim()).catch(() => undefined))}
      />
      <Button label="Abmelden" variant="ghost" loading={signOut.isPending} onPress={() => signOut.mutate()} />
    </CenteredColumn>
  );
}
