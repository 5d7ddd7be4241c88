// No backend code of prospecting has a text of its own: everything but the offline text is the fallback.
import { createErrorTranslator } from "../backend";

export const translateKestoError = createErrorTranslator({});
