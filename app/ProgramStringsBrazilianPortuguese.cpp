// Brazilian Portuguese program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

// Rows for text 0 and texts 27..102. Texts 34 and 69 have no row here, and neither do 85..100 or
// 103..105, so they keep the English text written just before this filler runs; 1..26 keep their
// neutral texts. With the base 799, row {47} lands in entry 846, row {102} in entry 901, and entry
// 904 (text 105) stays English. Text 47 and text 84 each keep their one "<X>", texts 63 and 65
// quote "Tinkora" as text 0 does, and text 82 keeps a single link in the <a=target>shown</a> form.
const TProgramStringRow kRows[] = {
    {0, "Tinkora"},
    {27, "Representação nos modelos de cores"},
    {28, "Cor e Tinkora"},
    {29, "Lista de cores"},
    {30, "Selecionar cor"},
    {31, "Salvar lista de cores"},
    {32, "Carregar lista de cores"},
    {33, "Excluir lista de cores"},
    {35, "Glossário de cores"},
    {36, "Modelo de cores CMY e CMYK"},
    {37, "XYZ (sistema colorimétrico CIE)"},
    {38, "Mistura aditiva de cores"},
    {39, "Mistura autotípica de cores"},
    {40, "Valor de negrura"},
    {41, "Sistema colorimétrico CIE"},
    {42, "Cores"},
    {43, "Profundidade de cor"},
    {44, "Mistura de cores"},
    {45, "Modelo de cores"},
    {46, "Modelos de cores"},
    {47, "Modelo de cores <X>"},
    {48, "Espaço de cores"},
    {49, "Matiz"},
    {50, "Luz"},
    {51, "Luminosidade"},
    {52, "Saturação"},
    {53, "Luminosidade e saturação"},
    {54, "Impressão em quadricromia"},
    {55, "Composição espectral"},
    {56, "Mistura subtrativa de cores"},
    {57, "Cores da web"},
    {58, "Tabelas de cores"},
    {59, "Tons de cinza"},
    {60, "Nomes de cores"},
    {61, "Selecionar cor na caixa de diálogo de cores."},
    {62, "Configurações para isso: \"Configurações > Área de transferência\""},
    {63, "Clique em \"Tinkora\" e mantenha o botão do mouse pressionado."},
    {64, "Mova o mouse pela tela e solte o botão para capturar uma cor."},
    {65, "Clique em \"Tinkora\" e mova o mouse pela tela."},
    {66, "Clique novamente para capturar uma cor."},
    {67, "Valores dos modelos de cores"},
    {68, "Incremento/decremento por roda do mouse ou botão para cima/para baixo"},
    {70, "Adicionar cor à lista de cores"},
    {71, "Ao clicar no campo de cor"},
    {72, "Ao mover o mouse"},
    {73, "Ao soltar o mouse"},
    {74, "Somente se ainda não estiver na lista"},
    {75, "Modo Tinkora"},
    {76, "Clicar - Segurar o mouse - Soltar o mouse (Windows)"},
    {77, "Clicar - Mover o mouse - Clicar (Windows, Mac OS X, Linux)"},
    {78, "Copiar para a área de transferência com unidades"},
    {79, "Quando ativado, isto será escrito antes, entre e depois dos valores:"},
    {80, "Tinkora é uma ferramenta da Vendaro Media que captura cores de qualquer lugar da tela e converte valores de cor de um sistema de cores para outro."},
    {81, "Para capturar uma cor da tela, posicione o mouse sobre o botão \"Tinkora\" e veja uma descrição do procedimento. Para converter cores de um sistema para outro, altere os valores dos campos com a roda do mouse, os botões para cima e para baixo ou o teclado. Isso altera automaticamente os valores de todos os outros campos."},
    {82, "Uma explicação detalhada de todas as outras funções, além de mais informações sobre as cores e os sistemas de cores usados, está disponível em <a=www.vendaromedia.example/tinkola>www.vendaromedia.example/tinkola</a>."},
    {83, "Capturar cores em qualquer lugar da tela requer o portal de captura de tela do ambiente de trabalho, que está ausente ou recusou o acesso. Ainda é possível capturar cores de janelas X11."},
    {84, "A lista de cores <X> não foi lida porque é maior que 16 MiB ou não pode ser lida. Ela é mantida como está e não é sobrescrita quando o programa é fechado. Para manter as cores capturadas a partir de agora, salve a lista de cores com outro nome."},
    {101, "A lista de cores salva com elas (colors.txt) também é excluída."},
    {102, "Elas agora estão na lista de cores, mas o arquivo abaixo não pôde recebê-las, então os arquivos delas permanecem como estão:"},
};

} // namespace

// Hands over the whole kRows array. The span takes its length from the array type, so adding or
// dropping a row needs no count kept by hand. Rows are written in array order, so a repeated n
// would leave its later row's text in that entry. Each n must stay within 0..105 so that ABase + n
// stays inside the 905 entries the table holds after growing. The string literals have static
// storage duration, so the pointers in the rows outlive this call. ABase is the entry of program
// text 0, which is 799 when the table is filled.
void SetProgramStringsPTBR(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
