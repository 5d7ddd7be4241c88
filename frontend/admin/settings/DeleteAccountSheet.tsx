// "Konto endgültig löschen?": the typed confirmation word and the current password, then the
// account is deleted and the user signed out. On failure the sheet stays open with the reason.
import { useMutation } from "@tanstack/react-query";
import { useState } from "react";
import { useSignOut } from "../../data";
import { useAuthSession } from "../../data/session";
import { FormSheet, Input, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { deleteMyAccount } from "./accountApi";
import { isDeletionConfirmed } from "./deletionRules";
import { confirmCurrentPassword } from "./identity";

export function DeleteAccountSheet({ onClose }: { onClose: () => void }) {
  const { colors, type } = useTheme();
  const { session } = useAuthSession();
  const signOut = useSignOut();
  const [word, setWord] = useState("");
  const [password, setPassword] = useState("");
  const deletion = useMutation({
    mutationFn: async () => {
      await confirmCurrentPassword(session?.user.email, password);
      await deleteMyAccount();
    },
    onSuccess: () => {
      onClose();
      signOut.mutate();
    },
  });
  const canSubmit = isDeletionConfirmed(word) && password !== "" && !deletion.isPending;
  const submit = () => {
    // The sheet stays busy until the answer; a failure shows from the mutation's state.
    if (canSubmit) return deletion.mutateAsync().catch(() => undefined);
  };

  return (
    <FormSheet
      visible
      title="Konto endgültig löschen?"
      submitLabel="Konto löschen"
      submitVariant="danger"
      canSubmit={canSubmit}
      isSubmitting={deletion.isPending}
      errorMessage={deletion.isError ? deletion.error.message : null}
      onSubmit={submit}
      onClose={onClose}
    >
      <p style={{ ...textStyle(type.body), color: colors.fgMuted, margin: 0 }}>
        Dein Zugang und deine persönlichen Daten werden gelöscht. Leads, Firmen und Aufgaben deiner Organisation bleiben für dein
        Team erhalten. Das lässt sich nicht rückgängig machen.
      </p>
      <Input label="Zur Bestätigung LÖSCHEN eingeben" value={word} onChangeText={setWord} autoCapitalize="characters" autoFocus />
      <Input
        label="Passwort"
        value={password}
        onChangeText={setPassword}
        secureTextEntry
        autoComplete="current-password"
        autoCapitalize="none"
        onSubmitEditing={submit}
      />
    </FormSheet>
  );
}
